"""The symbol itself: module patterns and codewords equal the tool's, properties read back."""

import pytest

import tarn
from conftest import run_tool, tool_message, tool_settings

# symbology, message (str: UTF-8 text into the code page; bytes: unconverted), properties.
CASES = [
    ("datamatrix", "12345", {}),
    ("datamatrix", "Grüße ~1 x", {"HandleTilde": True, "Mode": 3}),
    ("qrcode", b"\x00\x80 binary", {"Version": 5, "Level": 0}),
    ("qrcode", "Hello, world", {"Mask": 4, "Orientation": 1}),
    ("pdf417", "Stackline text", {"Columns": 4}),
    ("hexmark", "HEX 123", {}),
    ("linear", "501234567890", {"Symbology": 14}),
]
IDS = [f"{case[0]}-{index}" for index, case in enumerate(CASES)]


@pytest.mark.parametrize("symbology,message,properties", CASES, ids=IDS)
def test_pattern_and_codewords_equal_the_tools(symbology, message, properties):
    options = [*tool_settings(properties), *tool_message(message)]
    rows = tarn.pattern(symbology, message, **properties)
    assert rows == run_tool("pattern", symbology, *options).decode().splitlines()
    assert len({len(row) for row in rows}) == 1 and set("".join(rows)) <= {"0", "1"}
    with tarn.Control(symbology, message, **properties) as control:
        expected = run_tool("codewords", symbology, *options).split()  # none for a linear symbol
        assert control.codewords() == [int(word) for word in expected]
        if symbology in ("datamatrix", "qrcode"):
            assert control.actual_rc() == (len(rows), len(rows[0]))


def test_a_message_of_bytes_ends_at_its_first_zero():
    assert tarn.pattern("datamatrix", b"AB\x00CD") == tarn.pattern("datamatrix", "AB")


# property, value written, type read back, value read.
ROUND_TRIPS = [
    ("Level", 3, int, 3),
    ("Level", "2", int, 2),  # text converts to numbers as late-bound calls convert it
    ("ModuleSize", 0.125, float, 0.125),
    ("ModuleSize", 1, float, 1.0),
    ("Data", "Grüße", str, "Grüße"),
    ("BarColor", "#FF8000", int, 0x0080FF),  # #RRGGBB is 0x00BBGGRR
    ("BarColor", 0xFF000000, str, "4278190080"),  # beyond 32 bits: the top byte is kept
    ("BackColor", 0x123456, int, 0x123456),
]


@pytest.mark.parametrize("name,value,kind,expected", ROUND_TRIPS)
def test_properties_read_back(name, value, kind, expected):
    with tarn.Control("qrcode") as control:
        assert control.set(**{name: value}).get(name, kind) == expected


def test_booleans_are_written_as_minus_one_and_zero():
    with tarn.Control("datamatrix", HandleTilde=True) as control:
        assert control.get("HandleTilde", int) == -1
        assert control.set(HandleTilde=False).get("HandleTilde", int) == 0


@pytest.mark.parametrize("symbology", tarn.SYMBOLOGIES)
def test_properties_list_what_the_tool_lists(symbology):
    listing = run_tool("properties", symbology, "--list").decode().splitlines()
    tool_names = []
    for line in listing[1:]:
        if line.startswith("Methods"):  # the setting methods are the tool's only
            break
        if line[:1].isalpha():
            tool_names.append(line.split()[0])
    with tarn.Control(symbology) as control:
        listed = control.properties()
    names = [prop.name for prop in listed]
    assert names == tool_names
    assert all(prop.type in ("colour", "text", "boolean", "integer", "number") for prop in listed)


def test_the_symbologies_are_the_tools():
    listing = run_tool("list").decode().split("\n\n")[0].splitlines()[1:]
    assert tarn.SYMBOLOGIES == tuple(line.split()[0] for line in listing)
    assert "SYMBOLOGIES" in dir(tarn) or "SYMBOLOGIES" in tarn.__all__
