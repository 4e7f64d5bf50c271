' The linear control driven by name as a script host drives it: the host's settings for the
' entries whose members it calls, each exported with SaveAsBMP, and a fresh instance exported with
' its own defaults. Prints "CASE N WxH SETTING" per file for the runner, which draws the same with
' `tarn save`.
' Usage: cscript //nologo barcode_client.vbs
' Under Wine a runtime error ends the script silently, so the last line is the marker the runner
' looks for: "DONE Barcode N failed".
Option Explicit
Dim failures
failures = 0

Sub Expect(condition, what)
  If Not condition Then
    failures = failures + 1
    WScript.Echo "FAILED: " & what
  End If
End Sub

Dim control, width, height
Set control = CreateObject("Barcode.TarnBarcode")
Expect control.Data = "12", "a new control holds the message 12"

' The host's settings, then its call for the entries that have one.
Sub Export(entry, message, setting)
  control.Symbology = entry
  control.Data = message
  control.ShowText = False
  control.AddCheckDigit = False
  control.BarHeight = CSng("1.5")
  control.NarrowBarWidth = CSng("0.04")
  Select Case entry
    Case 25 control.SetSecondaryMessage "This is the secondary message"
    Case 37 control.BearerBars = 1
    Case 89 control.SetCodeOneVersion 2
    Case 90 control.SetMicroPdfColumns 4
    Case 91 control.SetMicroQrOptions 3, 2
  End Select
  Expect control.Symbology = entry, "Symbology reads back " & entry
  control.GetActualSize True, 1, width, height
  Expect width > 0 And height > 0, "entry " & entry & " has a size"
  control.SetSize width + 60, height + 70
  control.SaveAsBMP "script-" & entry & ".bmp"
  WScript.Echo "CASE " & entry & " " & (width + 60) & "x" & (height + 70) & " " & message & "|" & setting
End Sub

Export 3, "1234", ""
Export 25, "1234567890123", "SetSecondaryMessage=This is the secondary message"
Export 37, "12345678", "BearerBars=1"
Export 89, "Code One", "SetCodeOneVersion=2"
Export 90, "MicroPDF417", "SetMicroPdfColumns=4"
Export 91, "12345", "SetMicroQrOptions=3,2"
Expect control.BearerBars = 1, "BearerBars reads back"
Set control = Nothing

' The host's BMP export: a second instance with the control's own defaults.
Dim fresh
Set fresh = CreateObject("Barcode.TarnBarcode")
fresh.GetActualSize True, 1, width, height
fresh.SetSize width + 60, height + 70
fresh.SaveAsBMP "script-fresh.bmp"
WScript.Echo "FRESH " & (width + 60) & "x" & (height + 70)
Set fresh = Nothing

WScript.Echo "DONE Barcode " & failures & " failed"
WScript.Quit failures
