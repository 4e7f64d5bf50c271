' One control driven the way a script host drives it: created by ProgID, properties written and
' read, the queries filling script variables, and the file exports.
' Usage: cscript //nologo control_client.vbs PROGID LIBRARY
' Under Wine a runtime error ends the script silently, so the last line is the marker the runner
' looks for: "DONE LIBRARY N failed".
Option Explicit
Dim progId, library, control, failures
progId = WScript.Arguments(0)
library = WScript.Arguments(1)
failures = 0

Sub Expect(condition, what)
  If Not condition Then
    failures = failures + 1
    WScript.Echo "FAILED: " & what
  End If
End Sub

Set control = CreateObject(progId)
Expect control.Data = "12", "a new control holds the message 12"

' The settings the runner gives `tarn save`.
control.Orientation = 1
control.BarColor = &H102030
control.Data = "Tarn 2026"
Expect control.Data = "Tarn 2026", "Data reads back"
Expect control.Orientation = 1, "Orientation reads back"
Expect control.BarColor = &H102030, "BarColor reads back"
control.Orientation = "1"
Expect control.Orientation = 1, "text converts to a number"

Dim width, height
control.GetActualSize True, 0, width, height
Expect width > 0 And height > 0, "GetActualSize fills script variables"
WScript.Echo "GetActualSize " & width & " x " & height

If library <> "Hexmark" And library <> "Barcode" Then
  Dim rows, columns
  control.GetActualRC rows, columns
  Expect rows > 0 And columns > 0, "GetActualRC fills script variables"

  Dim buffer(20000), size, patternRows, patternColumns, result
  size = 20001
  control.GetPatternData buffer, size, patternRows, patternColumns, result
  Expect result = True, "GetPatternData reports success"
  Expect size = patternRows * patternColumns, "the pattern's size is rows x columns"
  Dim i, elementsOk
  elementsOk = True
  For i = 0 To size - 1
    If buffer(i) <> 48 And buffer(i) <> 49 Then elementsOk = False
  Next
  Expect elementsOk, "every element of the pattern is 48 or 49"
  WScript.Echo "GetPatternData " & patternRows & " x " & patternColumns

  ' A scalar variable receives the first element.
  Dim first
  control.GetPatternData first, size, patternRows, patternColumns, result
  Expect first = buffer(0), "a scalar buffer receives the first element"
End If

' The picture object of ImageData: a metafile picture (type 2) with a size.
Dim picture
Set picture = control.ImageData
Expect picture.Type = 2, "ImageData is a metafile picture"
Expect picture.Width > 0 And picture.Height > 0, "the picture has a size"
Set picture = Nothing

' Script variables reach by-value parameters by reference too.
Dim boxWidth
boxWidth = 240
control.SetSize boxWidth, 160
control.SaveAsBMP library & "-script.bmp"
control.SaveAsWMF library & "-script.wmf"
Set control = Nothing

WScript.Echo "DONE " & library & " " & failures & " failed"
WScript.Quit failures
