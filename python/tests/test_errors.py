"""Failures raise TarnError with the library's words and status; a wrong Python type, TypeError."""

import pytest

import tarn

# What is asked, the status, words the text holds.
FAILURES = [
    (lambda: tarn.Control("maxi"), tarn.E_INVALIDARG, "no symbology 'maxi'"),
    (lambda: tarn.pattern("qrcode", "x", Colour=1), tarn.E_UNKNOWNNAME, "Colour = 1: the control has no property Colour"),
    (lambda: tarn.pattern("qrcode", "x", Level="high"), tarn.E_TYPEMISMATCH, "Level = 'high': the value does not convert"),
    (lambda: tarn.pattern("qrcode", "x", Level=2**40), tarn.E_OVERFLOW, "out of the property's range"),
    (lambda: tarn.pattern("qrcode", "x", BarColor="#12345"), tarn.E_TYPEMISMATCH, "BarColor = '#12345'"),
    (lambda: tarn.pattern("qrcode", "x" * 5000), tarn.NOTHING_DONE, "does not take a message this long"),
    (lambda: tarn.pattern("qrcode", b"\xff" * 2000, Level=3), tarn.NOTHING_DONE, "no symbol fits"),
    (lambda: tarn.pattern("qrcode", "Grüße 日本"), tarn.E_INVALIDARG, "character 7 '日' (U+65E5) is not in the"),
    (lambda: tarn.pattern("qrcode", "a\0b"), tarn.E_INVALIDARG, "NUL"),
    (lambda: tarn.image("qrcode", "x", "gif"), tarn.E_INVALIDARG, "unknown image format 'gif'"),
    (lambda: tarn.image("qrcode", "x", scale=1001), tarn.E_INVALIDARG, "the scale is 1 to 1000"),
    (lambda: tarn.image("qrcode", "x", scale=2, size=(90, 90)), tarn.E_INVALIDARG, "scale or size"),
    (lambda: tarn.image("qrcode", "x", dpi=0), tarn.E_INVALIDARG, "the resolution is 1 to 100000"),
    (lambda: tarn.image("qrcode", "x", dpi=2**32), tarn.E_OVERFLOW, "beyond 32 bits"),
    (lambda: tarn.image("qrcode", "x", Orientation=5), tarn.NOTHING_DONE, "Orientation 5 draws no module"),
    (lambda: tarn.image("qrcode", "x", size=(60000, 60000)), tarn.E_FAIL, "13.4 GiB of working pixels"),
    (lambda: tarn.Control("qrcode", unicode=True), tarn.E_INVALIDARG, "none is given"),
    (lambda: tarn.Control("qrcode", "x", unicode=True, gs1=True), tarn.E_INVALIDARG, "give one"),
]


@pytest.mark.parametrize("request_,status,words", FAILURES, ids=[words for _, _, words in FAILURES])
def test_failures_raise_tarn_error_with_words_and_status(request_, status, words):
    with pytest.raises(tarn.TarnError) as failure:
        request_()
    assert failure.value.status == status
    assert words in str(failure.value)
    assert isinstance(failure.value, Exception) and failure.value.reason


def test_a_control_keeps_working_after_a_refusal_and_not_after_close():
    control = tarn.Control("datamatrix", "ok")
    with pytest.raises(tarn.TarnError):
        control.set(Mode="text")
    assert control.pattern() == tarn.pattern("datamatrix", "ok")
    control.close()
    control.close()  # twice is harmless
    with pytest.raises(tarn.TarnError, match="closed"):
        control.pattern()


@pytest.mark.parametrize("request_", [
    lambda: tarn.pattern("qrcode", 12),
    lambda: tarn.pattern("qrcode", "x", Level=[1]),
    lambda: tarn.pattern("qrcode", "x", Level=None),
    lambda: tarn.image("qrcode", "x", scale=2.5),
    lambda: tarn.Control(b"qrcode"),
])
def test_wrong_python_types_raise_type_error(request_):
    with pytest.raises(TypeError):
        request_()


def test_a_library_without_the_functions_the_package_calls_is_refused_by_its_version(monkeypatch):
    # A 1.0 library lacks tarn_set_eci, tarn_set_message_unicode and tarn_set_gs1: it is not loaded,
    # and the failure names the version found and the one needed, not a call that fails later.
    monkeypatch.setattr(tarn._capi, "version_of", lambda cdll: (1, 0))
    with pytest.raises(OSError, match=r"libtarn 1\.0, older than the 1\.1 this package needs"):
        tarn._capi.load()
