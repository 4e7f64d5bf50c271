"""Tarn barcodes from Python: Data Matrix, QR Code, PDF417, Hexmark and linear symbols drawn by libtarn.

    import tarn
    tarn.save("qrcode", "Hello, world", "hello.png", scale=4, Level=3)
    png = tarn.image("datamatrix", "12345", scale=5)
    rows = tarn.pattern("datamatrix", "12345")     # ['1010...', ...], top row first, '1' dark

Properties are the controls' interface names as keyword arguments (`tarn properties SYMBOLOGY
--list` of the tool, or Control.properties()): ints, floats, booleans, text, colours as
'#RRGGBB' or 0x00BBGGRR. A failure of the library raises TarnError with its words and status.
"""

import ctypes
import functools
import os
from collections import namedtuple

from . import _capi

__all__ = ["TarnError", "Control", "Property", "save", "image", "pattern", "version", "symbologies", "formats", "FORMATS",
           "SYMBOLOGIES"]

# The statuses of tarn.h.
OK = 0
NOTHING_DONE = 1
E_POINTER = -2147467261
E_OUTOFMEMORY = -2147024882
E_FAIL = -2147467259
E_ACCESSDENIED = -2147024891
E_WRITEFAULT = -2147024867
E_NOTIMPL = -2147467263
E_MEMBERNOTFOUND = -2147352573
E_TYPEMISMATCH = -2147352571
E_UNKNOWNNAME = -2147352570
E_OVERFLOW = -2147352566
E_INVALIDARG = -2147024809


_INT32 = range(-(2**31), 2**31)

Property = namedtuple("Property", "name type values unit initial meaning")
Property.__doc__ = "One property a control writes, as `tarn properties SYMBOLOGY --list` lists it."


class TarnError(Exception):
    """A request libtarn refused: str() says why, .status is its tarn_status and .reason the
    library's own words (tarn_last_error); a property's failure names the property first."""

    def __init__(self, message, status=E_FAIL, reason=None):
        super().__init__(message)
        self.status = status
        self.reason = message if reason is None else reason


@functools.lru_cache(maxsize=None)
def symbologies():
    """The symbology names the library takes, in the tool's order (also as tarn.SYMBOLOGIES)."""
    lib = _capi.library()
    names = []
    while (name := lib.tarn_symbology_name(len(names))) is not None:
        names.append(name.decode())
    return tuple(names)


def version():
    """libtarn's version, "MAJOR.MINOR.PATCH"."""
    return _capi.library().tarn_version().decode()


@functools.lru_cache(maxsize=None)
def formats():
    """The image formats libtarn writes, by name (also the file extension), as tarn_format
    numbers them: {"bmp": 1, ...}."""
    lib = _capi.library()
    return {lib.tarn_format_name(number).decode(): number for number in range(1, lib.tarn_format_count() + 1)}


def __getattr__(name):
    # SYMBOLOGIES and FORMATS are read from the library when first asked for, so importing the
    # package loads nothing.
    if name == "SYMBOLOGIES":
        return symbologies()
    if name == "FORMATS":
        return formats()
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def _text(value, what):
    """A str as the NUL-terminated UTF-8 the C functions read."""
    if not isinstance(value, str):
        raise TypeError(f"{what} must be str, not {type(value).__name__}")
    if "\0" in value:
        raise TarnError(f"{what} holds a NUL character, which ends a C string", E_INVALIDARG)
    return value.encode("utf-8")


def _format_number(format):
    if format is None:
        return 0  # from the file name's extension
    number = formats().get(str(format).lower().lstrip("."))
    if number is None:
        raise TarnError(f"unknown image format {format!r} (one of {', '.join(formats())})", E_INVALIDARG)
    return number


class Control:
    """One barcode control of libtarn: its properties, its message and its drawing box.

    Use it in a with-block (or call close()) to free the handle at once; it is freed when
    collected otherwise. One thread at a time per Control; different Controls may run at once.
    The keyword arguments are those of configure().
    """

    def __init__(self, symbology, message=None, **settings):
        self._lib = _capi.library()
        self.symbology = symbology
        handle = self._lib.tarn_create(_text(symbology, "the symbology"))
        if not handle:
            raise TarnError(f"no symbology {symbology!r} (one of {', '.join(symbologies())})", E_INVALIDARG)
        self._handle = ctypes.c_void_p(handle)
        try:
            self.configure(message, **settings)
        except BaseException:
            self.close()
            raise

    # ---- lifetime ----
    def close(self):
        """Frees the handle; later calls raise TarnError."""
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._lib.tarn_destroy(handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()

    def __repr__(self):
        return f"<tarn.Control {self.symbology}{'' if self._handle else ' (closed)'}>"

    def _live(self):
        if not self._handle:
            raise TarnError("the control is closed", E_POINTER)
        return self._handle

    def _check(self, status):
        """Raises TarnError for any status but success, with the library's reason."""
        if status != OK:
            reason = self._lib.tarn_last_error(self._handle) or self._lib.tarn_status_text(status)
            raise TarnError(reason.decode("utf-8", "replace"), status)

    def _call(self, name, *arguments):
        self._check(getattr(self._lib, name)(self._live(), *arguments))

    # ---- settings ----
    def configure(self, message=None, *, scale=None, size=None, dpi=None, eci=None, unicode=False, gs1=False,
                  **properties):
        """Applies the settings in this order: properties, the message, eci, then the drawing box.

        message: str (text converted to the code page, Windows-1252 unless built for UTF-8, as Data; a
        character the code page lacks raises TarnError), bytes
        (taken unconverted up to the first 0 byte), or with unicode=True str kept as UTF-8 bytes
        (ECI 26 when not ASCII), with gs1=True a GS1 element string "[01]...[10]...".
        eci: an ECI designator, or -1 to clear it. scale: pixels a module (1-1000); size: the
        drawing box (width, height) in pixels, not with scale; dpi: the screen resolution.
        """
        if unicode and gs1:
            raise TarnError("unicode and gs1 are two ways to read the message: give one", E_INVALIDARG)
        if scale is not None and size is not None:
            raise TarnError("give scale or size, not both", E_INVALIDARG)
        self.set(**properties)
        if message is not None:
            self.set_message(message, unicode=unicode, gs1=gs1)
        elif unicode or gs1:
            raise TarnError("unicode and gs1 say how to read a message: none is given", E_INVALIDARG)
        if eci is not None:
            self.set_eci(eci)
        if dpi is not None:
            self.set_resolution(dpi)
        if size is not None:
            self.set_size(*size)
        if scale is not None:
            self.set_scale(scale)
        return self

    def set(self, **properties):
        """Writes properties by interface name: set(ModuleSize=0.1, BarColor="#FF0000", Level=3)."""
        for name, value in properties.items():
            try:
                self._set_one(name, value)
            except TarnError as error:
                raise TarnError(f"{name} = {value!r}: {error.reason}", error.status, error.reason) from None
        return self

    def _set_one(self, name, value):
        key = _text(name, "a property name")
        if isinstance(value, bool):  # the controls' booleans are -1 and 0
            self._call("tarn_set_int", key, -1 if value else 0)
        elif isinstance(value, int):
            if value in _INT32:
                self._call("tarn_set_int", key, value)
            else:
                # Beyond 32 bits only as text, which a colour reads up to 0xFFFFFFFF and any other
                # property refuses with its own words.
                self._call("tarn_set_text", key, str(value).encode())
        elif isinstance(value, float):
            self._call("tarn_set_float", key, value)
        elif isinstance(value, str):
            self._call("tarn_set_text", key, _text(value, name))
        else:
            raise TypeError(f"{name}: a property is int, float, bool or str, not {type(value).__name__}")

    def get(self, name, type=str):
        """A property's value read as str, int or float."""
        key = _text(name, "a property name")
        if type is int:
            value = ctypes.c_int32()
            self._call("tarn_get_int", key, ctypes.byref(value))
            return value.value
        if type is float:
            value = ctypes.c_double()
            self._call("tarn_get_float", key, ctypes.byref(value))
            return value.value
        if type is not str:
            raise TypeError("type is str, int or float")
        length = ctypes.c_size_t()
        self._call("tarn_get_text", key, None, 0, ctypes.byref(length))
        buffer = ctypes.create_string_buffer(length.value + 1)
        self._call("tarn_get_text", key, buffer, len(buffer), ctypes.byref(length))
        return buffer.raw[: length.value].decode("utf-8", "replace")

    def set_message(self, message, *, unicode=False, gs1=False):
        """The message: see configure()."""
        if gs1:
            self._call("tarn_set_gs1", _text(message, "a GS1 element string"))
        elif unicode:
            self._call("tarn_set_message_unicode", _text(message, "the message"))
        elif isinstance(message, (bytes, bytearray, memoryview)):
            data = bytes(message)
            self._call("tarn_set_message", data, len(data))
        elif isinstance(message, str):
            self._call("tarn_set_message_utf8", _text(message, "the message"))
        else:
            raise TypeError(f"the message is str or bytes, not {type(message).__name__}")
        return self

    def set_eci(self, designator):
        """The ECI designator the symbol states; -1 (or None) clears it."""
        self._call("tarn_set_eci", -1 if designator is None else _int32(designator, "the ECI designator"))
        return self

    def set_structured_append(self, symbol_id, symbol_count, allow=True):
        """Symbol symbol_id of symbol_count (Data Matrix and Hexmark)."""
        self._call("tarn_set_structured_append", 1 if allow else 0, int(symbol_id), int(symbol_count))
        return self

    def set_resolution(self, dpi):
        self._call("tarn_set_resolution", _int32(dpi, "dpi"))
        return self

    def set_size(self, width, height):
        self._call("tarn_set_size", _int32(width, "the width"), _int32(height, "the height"))
        return self

    def fit_size(self):
        """Back to a box that just fits the symbol and its quiet zone."""
        self._call("tarn_fit_size")
        return self

    def set_scale(self, pixels_per_module):
        self._call("tarn_set_scale", _int32(pixels_per_module, "the scale"))
        return self

    # ---- the symbol ----
    def pattern(self):
        """The module pattern: one str per row, top row first, '1' dark and '0' light."""
        rows, columns = ctypes.c_int32(), ctypes.c_int32()
        self._call("tarn_pattern", None, 0, ctypes.byref(rows), ctypes.byref(columns))
        modules = (ctypes.c_uint8 * (rows.value * columns.value))()
        self._call("tarn_pattern", modules, len(modules), ctypes.byref(rows), ctypes.byref(columns))
        flat = bytes(modules).translate(bytes.maketrans(b"\0\1", b"01")).decode("ascii")
        return [flat[row * columns.value : (row + 1) * columns.value] for row in range(rows.value)]

    def codewords(self):
        """The final codeword sequence (data, then error correction)."""
        count = ctypes.c_size_t()
        self._call("tarn_codewords", None, 0, ctypes.byref(count))
        words = (ctypes.c_uint16 * count.value)()
        self._call("tarn_codewords", words, len(words), ctypes.byref(count))
        return list(words[: count.value])

    def actual_rc(self):
        """(rows, columns) of the symbol."""
        rows, columns = ctypes.c_int32(), ctypes.c_int32()
        self._call("tarn_actual_rc", ctypes.byref(rows), ctypes.byref(columns))
        return rows.value, columns.value

    def actual_size(self):
        """(width, height) of the symbol on the screen, in pixels."""
        width, height = ctypes.c_int32(), ctypes.c_int32()
        self._call("tarn_actual_size", ctypes.byref(width), ctypes.byref(height))
        return width.value, height.value

    def image(self, format="png"):
        """The image file's bytes."""
        data, size = ctypes.c_void_p(), ctypes.c_size_t()
        try:
            self._call("tarn_save_memory", _format_number(format), ctypes.byref(data), ctypes.byref(size))
            return ctypes.string_at(data, size.value)
        finally:
            if data:
                self._lib.tarn_free(data)

    def save(self, path, format=None):
        """Writes the image file; format None takes it from the extension. Nothing is written on failure."""
        self._call("tarn_save_file", _format_number(format), os.fsencode(path))

    def properties(self):
        """Every property the control writes, in its interface's order."""
        count = ctypes.c_size_t()
        self._call("tarn_property_count", ctypes.byref(count))
        listed = []
        for index in range(count.value):
            info = _capi.tarn_property()
            self._call("tarn_property_info", index, ctypes.byref(info))
            listed.append(Property(*(getattr(info, field).decode() for field in Property._fields)))
        return listed


def _int32(value, what):
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be int, not {type(value).__name__}")
    if value not in _INT32:
        raise TarnError(f"{what} {value} is beyond 32 bits", E_OVERFLOW)
    return value


def save(symbology, message, path, *, format=None, scale=None, size=None, dpi=None, eci=None, unicode=False,
         gs1=False, **properties):
    """Writes the symbol's image file (format from the extension unless given); nothing on failure.

    The keywords are Control.configure's: see there.
    """
    with Control(symbology, message, scale=scale, size=size, dpi=dpi, eci=eci, unicode=unicode, gs1=gs1,
                 **properties) as control:
        control.save(path, format)


def image(symbology, message, format="png", *, scale=None, size=None, dpi=None, eci=None, unicode=False,
          gs1=False, **properties):
    """The symbol's image file as bytes."""
    with Control(symbology, message, scale=scale, size=size, dpi=dpi, eci=eci, unicode=unicode, gs1=gs1,
                 **properties) as control:
        return control.image(format)


def pattern(symbology, message, *, eci=None, unicode=False, gs1=False, **properties):
    """The module pattern: one str of '1' (dark) and '0' (light) per row, top row first."""
    with Control(symbology, message, eci=eci, unicode=unicode, gs1=gs1, **properties) as control:
        return control.pattern()
