"""Loads libtarn and declares the prototypes of its C functions (tarn/tarn.h)."""

import ctypes
import ctypes.util
import os

# The shared library's file name as the loader knows it (its soname: major version 1).
SONAME = "libtarn.so.1"
# The oldest library with every function below: tarn_symbology_name and tarn_format_name
# came with 1.1.
REQUIRED_VERSION = (1, 1)

_HERE = os.path.dirname(os.path.abspath(__file__))


class tarn_property(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in ("name", "type", "values", "unit", "initial", "meaning")]


_status = ctypes.c_int32
_handle = ctypes.c_void_p
_text = ctypes.c_char_p
_i32p = ctypes.POINTER(ctypes.c_int32)
_sizep = ctypes.POINTER(ctypes.c_size_t)

# name: (result type, argument types). Every function of the header the package calls, all of them
# in every library of REQUIRED_VERSION or later.
_PROTOTYPES = {
    "tarn_version": (_text, []),
    "tarn_status_text": (_text, [_status]),
    "tarn_create": (_handle, [_text]),
    "tarn_destroy": (None, [_handle]),
    "tarn_last_error": (_text, [_handle]),
    "tarn_set_int": (_status, [_handle, _text, ctypes.c_int32]),
    "tarn_set_float": (_status, [_handle, _text, ctypes.c_double]),
    "tarn_set_text": (_status, [_handle, _text, _text]),
    "tarn_get_int": (_status, [_handle, _text, _i32p]),
    "tarn_get_float": (_status, [_handle, _text, ctypes.POINTER(ctypes.c_double)]),
    "tarn_get_text": (_status, [_handle, _text, ctypes.c_char_p, ctypes.c_size_t, _sizep]),
    "tarn_set_message_utf8": (_status, [_handle, _text]),
    "tarn_set_message": (_status, [_handle, ctypes.c_char_p, ctypes.c_size_t]),
    "tarn_set_structured_append": (_status, [_handle, ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "tarn_pattern": (_status, [_handle, ctypes.POINTER(ctypes.c_uint8), ctypes.c_size_t, _i32p, _i32p]),
    "tarn_codewords": (_status, [_handle, ctypes.POINTER(ctypes.c_uint16), ctypes.c_size_t, _sizep]),
    "tarn_actual_rc": (_status, [_handle, _i32p, _i32p]),
    "tarn_actual_size": (_status, [_handle, _i32p, _i32p]),
    "tarn_set_resolution": (_status, [_handle, ctypes.c_int32]),
    "tarn_set_size": (_status, [_handle, ctypes.c_int32, ctypes.c_int32]),
    "tarn_fit_size": (_status, [_handle]),
    "tarn_set_scale": (_status, [_handle, ctypes.c_int32]),
    "tarn_save_file": (_status, [_handle, ctypes.c_int, _text]),
    "tarn_save_memory": (_status, [_handle, ctypes.c_int, ctypes.POINTER(ctypes.c_void_p), _sizep]),
    "tarn_free": (None, [ctypes.c_void_p]),
    "tarn_property_count": (_status, [_handle, _sizep]),
    "tarn_property_info": (_status, [_handle, ctypes.c_size_t, ctypes.POINTER(tarn_property)]),
    "tarn_set_eci": (_status, [_handle, ctypes.c_int32]),
    "tarn_set_message_unicode": (_status, [_handle, _text]),
    "tarn_set_gs1": (_status, [_handle, _text]),
    "tarn_symbology_name": (_text, [ctypes.c_size_t]),
    "tarn_format_count": (ctypes.c_int, []),
    "tarn_format_name": (_text, [ctypes.c_int]),
}


def _installed_library_dir():
    """The library folder an install by CMake recorded, relative to the package."""
    try:
        from . import _installed  # written by `make install` only
    except ImportError:
        return None
    return os.path.normpath(os.path.join(_HERE, _installed.LIBRARY_DIR))


def candidates():
    """Where the library is looked for, in order: TARN_LIBRARY, beside the package, the loader's."""
    explicit = os.environ.get("TARN_LIBRARY")
    if explicit:
        return [explicit]  # a path given on purpose is the only one tried
    found = [os.path.join(_HERE, SONAME)]
    installed = _installed_library_dir()
    if installed:
        found.append(os.path.join(installed, SONAME))
    by_name = ctypes.util.find_library("tarn")
    if by_name:
        found.append(by_name)
    found.append(SONAME)  # LD_LIBRARY_PATH and the loader's own folders
    return found


def version_of(cdll):
    """The library's (major, minor) as tarn_version() gives it."""
    cdll.tarn_version.restype = _text
    major, minor = cdll.tarn_version().decode("ascii").split(".")[:2]
    return int(major), int(minor)


def load():
    """The first library found of REQUIRED_VERSION or later, or OSError naming every place tried
    and why each failed."""
    reasons = []
    for place in candidates():
        if os.sep in place and not os.path.exists(place):
            reasons.append(f"{place}: no such file")
            continue
        try:
            cdll = ctypes.CDLL(place)
        except OSError as error:
            reasons.append(str(error))
            continue
        found = version_of(cdll)
        if found >= REQUIRED_VERSION:
            return cdll
        reasons.append(f"{place}: libtarn %d.%d, older than the %d.%d this package needs" % (found + REQUIRED_VERSION))
    raise OSError("libtarn not found (set TARN_LIBRARY to its path): " + "; ".join(reasons))


class Library:
    """libtarn's functions as attributes, with their prototypes."""

    def __init__(self, cdll):
        self.cdll = cdll
        for name, (result, arguments) in _PROTOTYPES.items():
            function = getattr(cdll, name)
            function.restype = result
            function.argtypes = arguments
            setattr(self, name, function)


_library = None


def library():
    """The process's one Library, loaded on first use."""
    global _library
    if _library is None:
        _library = Library(load())
    return _library
