# Prints the first dark run of a PGM page at or below a row: "y height x width" (the height of
# the dark column under the run's first pixel). Used to measure what a host printed.
import sys


def read_pgm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':
            while data[at:at + 1] != b'\n':
                at += 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height]


width, height, pixels = read_pgm(sys.argv[1])
for y in range(int(sys.argv[2]), height):
    row = pixels[y * width:(y + 1) * width]
    x = next((x for x in range(width) if row[x] < 128), None)
    if x is None:
        continue
    end = x
    while end < width and row[end] < 128:
        end += 1
    bottom = y
    while bottom < height and pixels[bottom * width + x] < 128:
        bottom += 1
    print(y, bottom - y, x, end - x)
    break
