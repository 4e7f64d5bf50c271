"""The drawn images decode (zxing-cpp's Python binding reads them), with the ECI and GS1 readings."""

import io

import pytest

import tarn

zxingcpp = pytest.importorskip("zxingcpp")
Image = pytest.importorskip("PIL.Image")

GS1_ELEMENTS = "[01]09501101530003[17]251231[10]ABC123"
GS1_DECODED = "01095011015300031725123110ABC123"  # zxing-cpp's text: AIs without brackets


def decode(png):
    result = zxingcpp.read_barcode(Image.open(io.BytesIO(png)))
    assert result is not None, "no symbol found"
    return result


@pytest.mark.parametrize("symbology,message,properties", [
    ("datamatrix", "Tessera 12345", {}),
    ("qrcode", "Grüße, Gridlet", {"Level": 2}),
    ("pdf417", "Stackline", {"Columns": 3}),
    ("linear", "CODE 39", {"Symbology": 9}),
])
def test_symbols_decode_to_their_message(symbology, message, properties):
    assert decode(tarn.image(symbology, message, scale=4, **properties)).text == message


@pytest.mark.parametrize("symbology", ["datamatrix", "qrcode"])
def test_unicode_messages_decode_to_their_text(symbology):
    message = "Grüße 日本 ✓"
    assert decode(tarn.image(symbology, message, unicode=True, scale=4)).text == message
    # UTF-8 bytes under ECI 26 are what unicode=True writes; plain ASCII needs no ECI.
    assert tarn.pattern(symbology, message, unicode=True) == tarn.pattern(symbology, message.encode(), eci=26)
    assert tarn.pattern(symbology, "ASCII", unicode=True) == tarn.pattern(symbology, "ASCII")


def test_an_eci_is_stated_and_cleared():
    latin = "Grüße".encode("iso-8859-15")
    with tarn.Control("qrcode", latin, eci=17, scale=4) as control:
        assert decode(control.image()).text == "Grüße"
        assert control.pattern() != tarn.pattern("qrcode", latin)
        assert control.set_eci(None).pattern() == tarn.pattern("qrcode", latin)


@pytest.mark.parametrize("symbology,identifier", [("datamatrix", "]d2"), ("qrcode", "]Q3")])
def test_gs1_element_strings_decode_as_gs1(symbology, identifier):
    result = decode(tarn.image(symbology, GS1_ELEMENTS, gs1=True, scale=4))
    assert result.content_type == zxingcpp.ContentType.GS1
    assert result.symbology_identifier == identifier
    assert result.text == GS1_DECODED


@pytest.mark.parametrize("elements", ["01095011015300031", "[01]", "[01]09501101530003[", "[ab]12"])
def test_malformed_gs1_element_strings_are_refused_with_words(elements):
    with pytest.raises(tarn.TarnError) as failure:
        tarn.pattern("datamatrix", elements, gs1=True)
    assert failure.value.status == tarn.E_INVALIDARG and failure.value.reason


def test_encoding_requests_reach_the_library_after_the_message(library, monkeypatch):
    calls = []
    for name in ("tarn_set_eci", "tarn_set_message_unicode", "tarn_set_gs1", "tarn_set_message"):
        real = getattr(library, name)
        monkeypatch.setattr(library, name, lambda handle, *arguments, name=name, real=real: (
            calls.append((name, *arguments)), real(handle, *arguments) if real else tarn.OK)[1])
    tarn.Control("qrcode", "Grüße", unicode=True, eci=4).close()
    tarn.Control("datamatrix", GS1_ELEMENTS, gs1=True).close()
    tarn.Control("qrcode", b"\x80", eci=None).close()
    assert calls == [("tarn_set_message_unicode", "Grüße".encode()), ("tarn_set_eci", 4),
                     ("tarn_set_gs1", GS1_ELEMENTS.encode()), ("tarn_set_message", b"\x80", 1)]
