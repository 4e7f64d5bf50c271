"""One message intake behind every face: the same input gets the same verdict and the same sentence
from the tool, `tarn batch`, libtarn and the package, and a refused message changes nothing."""

import ctypes
import os
import subprocess

import pytest

import tarn

GS1_GOOD = "[01]09501101530003"
GS1_BAD = "[01]09501101530004"

# symbology, form (text, bytes, unicode, gs1, eci), the message (str or bytes), the status, the
# sentence of a refusal.
INPUTS = [
    ("qrcode", "text", "Grüße", tarn.OK, ""),
    ("qrcode", "text", "Grüße 日本", tarn.E_INVALIDARG,
     "the message's character 7 '日' (U+65E5) is not in the code page Windows-1252: "
     "give it as bytes, or as Unicode text"),
    ("qrcode", "bytes", b"\xff\x80 raw", tarn.OK, ""),
    ("qrcode", "unicode", "Grüße 日本", tarn.OK, ""),
    ("qrcode", "unicode", b"ab\xff", tarn.E_INVALIDARG,
     "the message is not UTF-8: byte 3 (0xFF) begins no well-formed character"),
    ("linear", "unicode", "Ω", tarn.E_NOTIMPL,
     "ECI is not offered by the linear control (only datamatrix, qrcode, pdf417 or hexmark)"),
    ("datamatrix", "eci", 1000000, tarn.E_INVALIDARG,
     "the ECI designator 1000000 is out of range: 0 to 999999, or -1 for none"),
    ("datamatrix", "gs1", GS1_GOOD, tarn.OK, ""),
    ("datamatrix", "gs1", GS1_BAD, tarn.E_INVALIDARG, "the GS1 element string: AI (01): the check digit is 3, not 4"),
    ("pdf417", "gs1", GS1_GOOD, tarn.E_INVALIDARG, "GS1 element strings need datamatrix, qrcode or linear"),
    ("qrcode", "text", "x" * 5000, tarn.NOTHING_DONE,
     "the qrcode control does not take a message this long: 5000 bytes, at most 3999"),
    ("hexmark", "bytes", b"\x01" * 1000, tarn.NOTHING_DONE,
     "the hexmark control does not take a message this long: 1000 bytes, at most 999"),
]

BEFORE = "before"


def tool_arguments(form, message):
    if form == "bytes":
        return ["--hex", message.hex()]
    if form == "unicode":
        return ["--utf8", "-"] if isinstance(message, bytes) else ["--utf8", message]
    if form == "gs1":
        return ["--gs1", message]
    if form == "eci":
        return ["--eci", str(message), "A"]
    return [message]


def tool_verdict(symbology, form, message):
    """The tool's exit status and its first line on standard error."""
    stdin = message if form == "unicode" and isinstance(message, bytes) else b""
    done = subprocess.run([os.environ["TARN_TOOL"], "codewords", symbology, *tool_arguments(form, message)],
                          input=stdin, capture_output=True, check=False)
    return done.returncode, done.stderr.decode().split("\n")[0]


def batch_verdict(symbology, form, message, tmp_path):
    """The batch's exit status and its report of the one line, as CSV (a hex column for bytes)."""
    output = tmp_path / "one.png"
    if form == "bytes":
        text = f"output,hex\n{output},{message.hex()}\n".encode()
    else:
        quoted = message if isinstance(message, bytes) else message.encode()
        text = b"output,message\n" + str(output).encode() + b',"' + quoted + b'"\n'
    options = ["--utf8"] if form == "unicode" else []
    done = subprocess.run([os.environ["TARN_TOOL"], "batch", symbology, *options, "--csv", "-"], input=text,
                          capture_output=True, check=False)
    return done.returncode, done.stderr.decode().strip()


def capi_verdict(library, symbology, form, message):
    """libtarn's status and words, and whether the control's Data is still what it was."""
    handle = ctypes.c_void_p(library.tarn_create(symbology.encode()))
    try:
        assert library.tarn_set_message_utf8(handle, BEFORE.encode()) == tarn.OK
        if form == "bytes":
            status = library.tarn_set_message(handle, message, len(message))
        elif form == "unicode":
            raw = message if isinstance(message, bytes) else message.encode()
            status = library.tarn_set_message_unicode(handle, raw)
        elif form == "gs1":
            status = library.tarn_set_gs1(handle, message.encode())
        elif form == "eci":
            status = library.tarn_set_eci(handle, message)
        else:
            status = library.tarn_set_message_utf8(handle, message.encode())
        words = library.tarn_last_error(handle).decode()
        length = ctypes.c_size_t()
        buffer = ctypes.create_string_buffer(64)
        assert library.tarn_get_text(handle, b"Data", buffer, len(buffer), ctypes.byref(length)) == tarn.OK
        return status, words, buffer.value.decode()
    finally:
        library.tarn_destroy(handle)


def package_verdict(symbology, form, message):
    """The package's status and words, and the control's Data afterwards."""
    with tarn.Control(symbology, BEFORE) as control:
        try:
            if form == "eci":
                control.set_eci(message)
            else:
                control.set_message(message, unicode=form == "unicode", gs1=form == "gs1")
            status, words = tarn.OK, ""
        except tarn.TarnError as error:
            status, words = error.status, str(error)
        return status, words, control.get("Data")


def exit_status(status):
    return 0 if status == tarn.OK else 1 if status == tarn.NOTHING_DONE else 2


@pytest.mark.parametrize("symbology,form,message,status,sentence", INPUTS,
                         ids=[f"{s}-{f}-{i}" for i, (s, f, _, _, _) in enumerate(INPUTS)])
def test_every_face_gives_one_verdict_and_one_sentence(symbology, form, message, status, sentence, library,
                                                       tmp_path):
    code, said = tool_verdict(symbology, form, message)
    assert code == exit_status(status)
    assert said == ("tarn: " + sentence if sentence else "")

    # A batch takes text, Unicode text and bytes per line; the element strings and the ECI are
    # options, and a control without ECI refuses --utf8 before any line, as the tool does.
    if form in ("text", "bytes", "unicode"):
        code, said = batch_verdict(symbology, form, message, tmp_path)
        if status == tarn.E_NOTIMPL:
            assert (code, said.split("\n")[0]) == (2, "tarn: " + sentence)
        else:
            assert code == (0 if status == tarn.OK else 1)
            assert said == ("tarn: line 2: " + sentence if sentence else "")

    got, words, data = capi_verdict(library, symbology, form, message)
    assert (got, words) == (status, sentence)
    if status != tarn.OK:
        assert data == BEFORE

    # A Python str is always UTF-8: the invalid bytes have no str to come from.
    if not (form == "unicode" and isinstance(message, bytes)):
        got, words, data = package_verdict(symbology, form, message)
        assert (got, words) == (status, sentence)
        if status != tarn.OK:
            assert data == BEFORE


def test_a_refused_message_leaves_the_whole_control_as_it_was(library):
    """Not Data alone: the encoder's message, the GS1 flag and the ECI all stay."""
    with tarn.Control("datamatrix", GS1_GOOD, gs1=True) as control:
        codewords = control.codewords()
        for refused in (lambda: control.set_message("日本"), lambda: control.set_message(GS1_BAD, gs1=True),
                        lambda: control.set_message("x" * 2000)):
            with pytest.raises(tarn.TarnError):
                refused()
            assert control.codewords() == codewords
    with tarn.Control("qrcode", "Grüße 日本", unicode=True) as control:
        codewords = control.codewords()
        with pytest.raises(tarn.TarnError):
            control.set_message("Ω" * 4000, unicode=True)
        assert control.codewords() == codewords


def test_text_properties_refuse_characters_the_code_page_lacks(library):
    with tarn.Control("hexmark", "12") as control:
        with pytest.raises(tarn.TarnError, match=r"ZipCode = 'Я': ZipCode: character 1 'Я' \(U\+042F\)"):
            control.set(ZipCode="Я")
        assert control.get("ZipCode") == ""
