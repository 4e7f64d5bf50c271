/* libtarn: the Tarn barcode controls (Data Matrix, QR Code, PDF417, Hexmark, linear barcodes) from C.
 *
 * A control handle holds one control: its properties, its message and its drawing box. Every
 * request encodes the message afresh, as the controls do; no symbol is kept between calls.
 *
 * Threads: handles share no mutable state. Each handle may be used by one thread at a time;
 * different handles may be used on different threads at once.
 *
 * Text is UTF-8. Every function that can fail returns a tarn_status, except tarn_create, which
 * returns NULL; tarn_last_error() then says why in words. No C++ exception crosses these
 * functions.
 *
 * Versions: the shared library's functions carry a version node (TARN_1 for 1.0 and for the
 * three message functions that builds exported there before the nodes were split; TARN_1.1 for
 * those marked "Since 1.1"), so a program built against this header that calls a newer function
 * refuses to load with an older library instead of failing at the call. */
#ifndef TARN_TARN_H
#define TARN_TARN_H

#include <stddef.h>
#include <stdint.h>

/* On Windows, users of the DLL import the functions (the compiler then calls them through the
 * import table directly) and the DLL's own build (TARN_BUILDING_LIBRARY) exports them; users of
 * the static library define TARN_STATIC, which the CMake target Tarn::tarn_static carries, as an
 * import from a DLL would not link there. Elsewhere the library is built with hidden visibility and
 * only these functions are exported. */
#if defined(_WIN32)
#if defined(TARN_STATIC)
#define TARN_API
#elif defined(TARN_BUILDING_LIBRARY)
#define TARN_API __declspec(dllexport)
#else
#define TARN_API __declspec(dllimport)
#endif
#else
#define TARN_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TARN_VERSION_MAJOR 1
#define TARN_VERSION_MINOR 1
#define TARN_VERSION_PATCH 0

/* The status codes the controls return: 0 success, 1 a request that did nothing, negative values
 * the platform's error codes (HRESULT values). */
typedef int32_t tarn_status;
#define TARN_OK ((tarn_status)0)
/* A request the control answered without doing it: no symbol fits the message, a box set by
 * tarn_set_size crops the symbol, or a setting leaves it without a single module (a save then
 * writes no file and tarn_save_memory hands out no bytes); or a value was not taken (a message
 * longer than the control keeps). */
#define TARN_NOTHING_DONE ((tarn_status)1)
#define TARN_E_POINTER ((tarn_status)-2147467261)       /* 0x80004003: a required pointer is NULL */
#define TARN_E_OUTOFMEMORY ((tarn_status)-2147024882)   /* 0x8007000E */
/* 0x80004005: no image of this box size, or a failure libtarn does not expect */
#define TARN_E_FAIL ((tarn_status)-2147467259)
#define TARN_E_ACCESSDENIED ((tarn_status)-2147024891)  /* 0x80070005: the file may not be written */
#define TARN_E_WRITEFAULT ((tarn_status)-2147024867)    /* 0x8007001D: the file could not be written */
#define TARN_E_NOTIMPL ((tarn_status)-2147467263)       /* 0x80004001 */
#define TARN_E_MEMBERNOTFOUND ((tarn_status)-2147352573) /* 0x80020003: no such get or put */
#define TARN_E_TYPEMISMATCH ((tarn_status)-2147352571)  /* 0x80020005: value not convertible */
#define TARN_E_UNKNOWNNAME ((tarn_status)-2147352570)   /* 0x80020006: no such property */
#define TARN_E_OVERFLOW ((tarn_status)-2147352566)      /* 0x8002000A: value out of range */
#define TARN_E_INVALIDARG ((tarn_status)-2147024809)    /* 0x80070057: a bad argument or small buffer */

typedef struct tarn_control tarn_control;

typedef enum tarn_format {
  TARN_FORMAT_AUTO = 0, /* tarn_save_file: from the file name's extension */
  TARN_FORMAT_BMP = 1,  /* as SaveAsBMP writes it */
  TARN_FORMAT_WMF = 2,  /* placeable Windows metafile, as SaveAsWMF writes it */
  TARN_FORMAT_EMF = 3,  /* the enhanced metafile CopyToClipboard places */
  TARN_FORMAT_PNG = 4,  /* the BMP's drawing: black on white as 1-bit grey, other colours as a
                           palette of those drawn at the fewest bits a pixel that hold them (1 for
                           a bar and a back colour) */
  TARN_FORMAT_SVG = 5,  /* the metafiles' drawing */
  TARN_FORMAT_EPS = 6,  /* the metafiles' drawing, Encapsulated PostScript */
  TARN_FORMAT_PDF = 7   /* the metafiles' drawing, one PDF page of the image's size (since 1.1) */
} tarn_format;

/* ---- Since 1.1: the image formats this library writes ---- */
/* How many formats there are; tarn_format_name(1) to tarn_format_name(count) name them.
 * Since 1.1. */
TARN_API int tarn_format_count(void);
/* The lower-case name (also the file extension) of a tarn_format value, such as "pdf"; NULL for
 * TARN_FORMAT_AUTO and any other value. The text is static and must not be freed. Since 1.1. */
TARN_API const char* tarn_format_name(int format);

/* The library's version, "MAJOR.MINOR.PATCH" ("1.1.0"): the loaded library's, which may be newer
 * than the macros above, those of the header a program was built with. */
TARN_API const char* tarn_version(void);

/* A fixed text for a status, in words ("success" for TARN_OK); a value that is none of the
 * statuses above gets a generic text. Never NULL; the text is static and must not be freed. */
TARN_API const char* tarn_status_text(tarn_status status);

/* The names tarn_create takes, in the tarn tool's order: the name at index (0 first), or NULL past
 * the last. The text is static and must not be freed. Since 1.1. */
TARN_API const char* tarn_symbology_name(size_t index);

/* A fresh control of the symbology, one of the names tarn_symbology_name lists (the
 * names of the tarn tool, lower case as given). NULL for NULL, an unknown name or when memory is
 * exhausted. */
TARN_API tarn_control* tarn_create(const char* symbology);
/* Frees the control; NULL is ignored. */
TARN_API void tarn_destroy(tarn_control* control);

/* Why the last call on this handle failed, in words; "" when it succeeded. Valid until the next
 * call on the handle. A NULL handle gets a fixed text. */
TARN_API const char* tarn_last_error(const tarn_control* control);

/* ---- Properties by interface name (ASCII case ignored): Data, BarColor, BackColor, Orientation,
 * ModuleSize, Mode, PreferredFormat, Version, Level, Columns, HandleTilde, ... as the control's
 * automation interface has them. Values convert as late-bound calls convert them: booleans are
 * -1 / 0, colours 0x00BBGGRR, text converts to numbers ("&H" hexadecimal, "True" / "False");
 * tarn_set_text also takes a colour as "#RRGGBB" (red first), and refuses text with a character
 * the control's code page lacks (TARN_E_INVALIDARG, nothing changed) rather than store '?'. */
TARN_API tarn_status tarn_set_int(tarn_control* control, const char* name, int32_t value);
TARN_API tarn_status tarn_set_float(tarn_control* control, const char* name, double value);
TARN_API tarn_status tarn_set_text(tarn_control* control, const char* name, const char* utf8);
TARN_API tarn_status tarn_get_int(tarn_control* control, const char* name, int32_t* value);
TARN_API tarn_status tarn_get_float(tarn_control* control, const char* name, double* value);
/* The value as UTF-8 text. *length receives its length in bytes (without the terminating NUL).
 * buffer NULL: only the length. A buffer of size <= length: TARN_E_INVALIDARG, nothing written
 * to it (*length still receives the length). */
TARN_API tarn_status tarn_get_text(tarn_control* control, const char* name, char* buffer, size_t size,
                                   size_t* length);

/* ---- The message ----
 * Every message function takes the message whole or not at all: a refused message leaves the
 * control as it was (its Data, its message, its GS1 flag and ECI), and tarn_last_error says why in
 * the words the tarn tool prints for the same input. */
/* UTF-8 text, converted like a write of Data to the control's code page (Windows-1252). A
 * character the code page lacks: TARN_E_INVALIDARG, where the controls would store '?' (give such
 * text with tarn_set_message_unicode, or its bytes with tarn_set_message). TARN_NOTHING_DONE when
 * it is longer than the control keeps. */
TARN_API tarn_status tarn_set_message_utf8(tarn_control* control, const char* text);
/* Bytes taken into the message buffer unconverted; the message ends at the first 0 byte.
 * TARN_NOTHING_DONE when they are more than the control keeps. bytes may be NULL when size is 0. */
TARN_API tarn_status tarn_set_message(tarn_control* control, const void* bytes, size_t size);
/* Unicode text: its UTF-8 bytes go into the message buffer unconverted (no code page), and the
 * encoder announces ECI 26 (UTF-8) before them when any byte is 0x80 or above; pure ASCII text
 * gets no ECI (a designator set before is cleared). Data then reads back those bytes in the
 * control's code page. Not on the linear control: TARN_E_NOTIMPL. Text that is not well-formed
 * UTF-8: TARN_E_INVALIDARG. TARN_NOTHING_DONE when it is longer than the control keeps. Refused,
 * nothing changes. */
TARN_API tarn_status tarn_set_message_unicode(tarn_control* control, const char* utf8);
/* The ECI designator (0 to 999999) the encoder announces before the message's bytes, which it
 * encodes as they are: give them with tarn_set_message. -1 announces none (the initial state).
 * The designator is no property: it is neither saved nor read back. PDF417 carries designators
 * up to 811799 only; a larger one leaves it without a symbol. Out of range: TARN_E_INVALIDARG;
 * the linear control: TARN_E_NOTIMPL. */
TARN_API tarn_status tarn_set_eci(tarn_control* control, int32_t designator);
/* A GS1 element string, [AI]data as in "[01]09501101530003[17]251231[10]AB12", as the message: the
 * symbol carries FNC1 in first position and an FNC1 after each variable-length field. Each AI must
 * be known, and its data's length, characters, check digit (GTIN, SSCC, GLN, ...) and date valid.
 * Data then reads back the element data: AIs and data run together, a GS byte (0x1D) after each
 * variable-length field but the last. For datamatrix, qrcode, and linear on its GS1 entries
 * (Symbology 13, 18 to 30; the DataBar entries other than Expanded take a lone AI (01)). A bad
 * element string, or a control that takes none: TARN_E_INVALIDARG, nothing changed, and
 * tarn_last_error names the AI and the reason ("the GS1 element string: AI (01): the check
 * digit is 3, not 4").
 * TARN_NOTHING_DONE when it is longer than the control keeps. Setting the message any other way
 * (tarn_set_message, Data, ...) makes it plain text again. */
TARN_API tarn_status tarn_set_gs1(tarn_control* control, const char* element_string);
/* SetStructuredAppend: on (allow non-zero) as symbol symbol_id of symbol_count; either number
 * outside -32768 to 32767: TARN_E_INVALIDARG. */
TARN_API tarn_status tarn_set_structured_append(tarn_control* control, int allow, int symbol_id, int symbol_count);

/* ---- The symbol ---- */
/* The module pattern of GetPatternData (Hexmark: its 33 x 30 grid as drawn at Orientation 0):
 * rows x columns bytes, row-major, top row first, 1 dark and 0 light. modules NULL: only the
 * dimensions. size below rows x columns: TARN_E_INVALIDARG. TARN_NOTHING_DONE when no symbol
 * fits (tarn_last_error says why). */
TARN_API tarn_status tarn_pattern(tarn_control* control, uint8_t* modules, size_t size, int32_t* rows,
                                  int32_t* columns);
/* The final codeword sequence (data, then error correction) of the symbol a paint or an export
 * draws. codewords NULL: only the count. size below the count: TARN_E_INVALIDARG, nothing written
 * to codewords. TARN_NOTHING_DONE when no symbol fits. */
TARN_API tarn_status tarn_codewords(tarn_control* control, uint16_t* codewords, size_t size, size_t* count);
/* GetActualRC and GetActualSize (on the screen) with their statuses. */
TARN_API tarn_status tarn_actual_rc(tarn_control* control, int32_t* rows, int32_t* columns);
TARN_API tarn_status tarn_actual_size(tarn_control* control, int32_t* width, int32_t* height);

/* ---- Images ---- */
/* The screen's resolution in dots per inch (96 unless set); 1 to 100000. */
TARN_API tarn_status tarn_set_resolution(tarn_control* control, int32_t dpi);
/* The drawing box of the images (SetSize). Without it, or after tarn_fit_size, every image gets
 * a box that just fits the symbol plus its quiet zone, as `tarn save` without --size does. */
TARN_API tarn_status tarn_set_size(tarn_control* control, int32_t width, int32_t height);
TARN_API tarn_status tarn_fit_size(tarn_control* control);
/* Images with n pixels a module (a narrow bar of PDF417 and the linear symbols; Hexmark: the
 * distance between neighbouring hexagon centres), 1 to 1000, in a box that just fits the symbol
 * plus its quiet zone, whatever the symbol's size; the size properties (ModuleSize,
 * NarrowBarWidth, Ratio) are not read for them and keep their values. The resolution of
 * tarn_set_resolution is then only what the file states. n 0 turns it off again, as
 * tarn_set_size and tarn_fit_size do; tarn_set_scale turns a tarn_set_size box off. Other n:
 * TARN_E_INVALIDARG, nothing changed. */
TARN_API tarn_status tarn_set_scale(tarn_control* control, int32_t n);
/* Writes the image file in format, a tarn_format value (taken as an int, so any other value is
 * TARN_E_INVALIDARG); the old file is replaced only once the new one is complete. A symbolic link
 * is followed and kept; a FIFO or device is written in place. A save that fails writes nothing:
 * TARN_NOTHING_DONE when no symbol fits, when the box set by tarn_set_size crops the symbol, or
 * when a setting leaves the symbol without a single module (tarn_last_error says which, for
 * example "Orientation 5 draws no module"); TARN_E_FAIL when the box has no image at all. */
TARN_API tarn_status tarn_save_file(tarn_control* control, int format, const char* path);
/* The image file's bytes in *data (free them with tarn_free) and their count in *size, with the
 * answers of tarn_save_file; TARN_FORMAT_AUTO, having no file name, is TARN_E_INVALIDARG. On any
 * failure but a NULL data or size (TARN_E_POINTER) *data is NULL and *size 0. */
TARN_API tarn_status tarn_save_memory(tarn_control* control, int format, void** data, size_t* size);
TARN_API void tarn_free(void* data);

/* ---- The properties of the control (those `tarn properties SYMBOLOGY --list` prints, without the
 * methods it lists after them) ---- */
/* One property the control's interface writes with tarn_set_int, tarn_set_float or tarn_set_text.
 * Every text is UTF-8, never NULL ("" when a field does not apply), and stays valid until
 * tarn_destroy. */
typedef struct tarn_property {
  const char* name;    /* the interface name: "ModuleSize" */
  const char* type;    /* "colour", "text", "boolean", "integer" or "number" */
  const char* values;  /* the values it takes, in words: "0-3: 0 degree, 90 degrees, ..." */
  const char* unit;    /* "cm", "0x00BBGGRR" (colours) or "" */
  const char* initial; /* a fresh control's value as text: 0.07, 0x00FFFFFF, "12" (text quoted) */
  const char* meaning; /* one line */
} tarn_property;

/* The number of properties, in the interface's order; index 0 to count - 1 for tarn_property_info. */
TARN_API tarn_status tarn_property_count(tarn_control* control, size_t* count);
/* Fills *info with the property at index; TARN_E_INVALIDARG for an index past the last. */
TARN_API tarn_status tarn_property_info(tarn_control* control, size_t index, tarn_property* info);

#ifdef __cplusplus
}
#endif

#endif /* TARN_TARN_H */
