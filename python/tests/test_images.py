"""Images: every format, byte for byte what `tarn save` writes for the same request."""

import os

import pytest

import tarn
from conftest import run_tool, tool_message

# The first bytes of each format (EMF: the header record's type, then " EMF" at offset 40).
MAGIC = {
    "bmp": (0, b"BM"),
    "wmf": (0, b"\xd7\xcd\xc6\x9a"),  # placeable metafile key
    "emf": (40, b" EMF"),
    "png": (0, b"\x89PNG\r\n\x1a\n"),
    "svg": (0, b"<?xml"),
    "eps": (0, b"%!PS-Adobe-3.0 EPSF-3.0"),
    "pdf": (0, b"%PDF-1.4\n"),
}

# symbology, message, settings of Control.configure, the tool's options for the same drawing.
CASES = [
    ("datamatrix", "Hello", {}, []),
    ("qrcode", "Grüße", {"Level": 3, "scale": 4}, ["--set", "Level=3", "--scale", "4"]),
    ("pdf417", b"\x01\xfe bytes", {"size": (400, 120), "dpi": 120}, ["--size", "400x120", "--dpi", "120"]),
    ("hexmark", "HEX 42", {"BarColor": "#204080"}, ["--set", "BarColor=#204080"]),
    ("linear", "CODE 39", {"Symbology": 9, "ShowText": True, "scale": 2},
     ["--set", "Symbology=9", "--set", "ShowText=-1", "--scale", "2"]),
]


@pytest.mark.parametrize("fmt", sorted(MAGIC))
@pytest.mark.parametrize("symbology,message,settings,options", CASES, ids=[case[0] for case in CASES])
def test_save_and_image_equal_the_tools_file(tmp_path, symbology, message, settings, options, fmt):
    expected = run_tool("save", symbology, *options, "--format", fmt, "-o", "-", *tool_message(message))
    offset, magic = MAGIC[fmt]
    assert expected[offset : offset + len(magic)] == magic

    by_extension = tmp_path / f"symbol.{fmt}"
    tarn.save(symbology, message, by_extension, **settings)
    assert by_extension.read_bytes() == expected

    by_format = tmp_path / "symbol.out"
    tarn.save(symbology, message, str(by_format), format=fmt.upper(), **settings)
    assert by_format.read_bytes() == expected

    assert tarn.image(symbology, message, fmt, **settings) == expected


def test_the_formats_are_the_librarys_and_the_tools():
    assert set(tarn.FORMATS) == set(MAGIC)
    assert tarn.FORMATS == tarn.formats() and tarn.FORMATS["pdf"] == 7
    listed = run_tool("list").decode().split("Image formats (tarn save --format): ")[1].splitlines()[0]
    assert listed.split(", ") == list(tarn.FORMATS)


def test_a_control_draws_again_after_its_settings_change():
    with tarn.Control("qrcode", "first", scale=2) as control:
        first = control.image("bmp")
        control.set_message(b"second").set(Level=2).set_size(200, 200).set_resolution(150)
        assert control.image("bmp") == run_tool(
            "save", "qrcode", "--set", "Level=2", "--size", "200x200", "--dpi", "150", "--format", "bmp", "-o", "-",
            "second")
        assert control.fit_size().set_resolution(96).set(Level=1).set_message("first").set_scale(2).image("bmp") == first


def test_every_image_is_freed_once(library, monkeypatch):
    freed = []
    free = library.tarn_free
    monkeypatch.setattr(library, "tarn_free", lambda data: (freed.append(data.value), free(data)))
    with tarn.Control("datamatrix", "12345") as control:
        for fmt in MAGIC:
            control.image(fmt)
        control.set_size(5, 5)  # the symbol does not fit: no image is handed out, none freed
        with pytest.raises(tarn.TarnError):
            control.image("png")
    assert len(freed) == len(MAGIC) and all(freed)


def test_a_failed_save_writes_nothing(tmp_path):
    kept = tmp_path / "kept.png"
    kept.write_bytes(b"old")
    with pytest.raises(tarn.TarnError) as failure:
        tarn.save("datamatrix", "Hello", kept, size=(10, 10))
    assert failure.value.status == tarn.NOTHING_DONE and "does not fit" in str(failure.value)
    assert kept.read_bytes() == b"old"
    with pytest.raises(tarn.TarnError) as failure:
        tarn.save("datamatrix", "Hello", tmp_path / "no-extension")
    assert failure.value.status == tarn.E_INVALIDARG and "extension" in str(failure.value)
    assert sorted(os.listdir(tmp_path)) == ["kept.png"]
