/* A C program built against the installed libtarn:
 *   consumer_c SYMBOLOGY OUTPUT MESSAGE [NAME=VALUE...]
 * writes OUTPUT (format from its extension) after the property writes, checks that the bytes in
 * memory equal the file, and prints the codewords as `tarn codewords` does. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tarn/tarn.h>

/* Every failure after the control exists ends here: it prints the library's last error text for
   that control, destroys the control, and gives exit status 1. Usage errors before that return 2. */
static int fail(tarn_control* control, const char* what) {
  fprintf(stderr, "consumer_c: %s: %s\n", what, tarn_last_error(control));
  tarn_destroy(control);
  return 1;
}

/* It reads one byte more than expected, so a longer file gives read == size + 1 and fails the
   comparison, and a shorter one gives read < size. A file that cannot be opened counts as
   different. */
static int same_as_file(const char* path, const void* data, size_t size) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return 0;
  char* bytes = malloc(size + 1);
  const size_t read = fread(bytes, 1, size + 1, file);
  fclose(file);
  const int same = read == size && memcmp(bytes, data, size) == 0;
  free(bytes);
  return same;
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  tarn_control* control = tarn_create(argv[1]);
  if (control == NULL) return 2;
  /* Properties are written in argument order, before the message. Each argument is split in place
     at its first '=', so a value may itself hold '='. */
  for (int i = 4; i < argc; ++i) {
    char* equals = strchr(argv[i], '=');
    if (equals == NULL) return fail(control, "NAME=VALUE");
    *equals = '\0';
    if (tarn_set_text(control, argv[i], equals + 1) != TARN_OK) return fail(control, argv[i]);
  }
  if (tarn_set_message_utf8(control, argv[3]) != TARN_OK) return fail(control, "message");
  /* The file is saved with TARN_FORMAT_AUTO. The memory image below uses the format matched from
     the extension, so the comparison checks that both routes give the same bytes. */
  if (tarn_save_file(control, TARN_FORMAT_AUTO, argv[2]) != TARN_OK) return fail(control, "save");

  const char* extension = strrchr(argv[2], '.');
  /* The loop reads only the entries from TARN_FORMAT_BMP to TARN_FORMAT_EPS, so their positions
     must match those enum values. strrchr takes the last dot, so "a.b.png" gives ".png". The match
     is case-sensitive, so ".PNG" leaves AUTO. */
  static const char* const names[] = {"", ".bmp", ".wmf", ".emf", ".png", ".svg", ".eps"};
  tarn_format format = TARN_FORMAT_AUTO;
  for (int f = TARN_FORMAT_BMP; f <= TARN_FORMAT_EPS; ++f)
    if (extension != NULL && strcmp(extension, names[f]) == 0) format = (tarn_format)f;
  void* data = NULL;
  size_t size = 0;
  if (tarn_save_memory(control, format, &data, &size) != TARN_OK) return fail(control, "memory");
  const int same = same_as_file(argv[2], data, size);
  tarn_free(data);
  if (!same) return fail(control, "the memory image differs from the file");

  size_t count = 0;
  /* With a null buffer and capacity 0, the call only reports how many codewords there are. The
     second call fills a buffer of that size. */
  if (tarn_codewords(control, NULL, 0, &count) != TARN_OK) return fail(control, "codewords");
  uint16_t* codewords = malloc(count * sizeof *codewords);
  if (tarn_codewords(control, codewords, count, &count) != TARN_OK) return fail(control, "codewords");
  for (size_t i = 0; i < count; ++i) printf(i == 0 ? "%u" : " %u", (unsigned)codewords[i]);
  printf("\n");
  free(codewords);
  tarn_destroy(control);
  return 0;
}
