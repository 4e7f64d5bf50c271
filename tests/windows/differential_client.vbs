' The script side of the differential test: every case of CASES drawn by the control the way a
' script host drives it, each export by a control of its own (as each `tarn save` starts afresh):
' the settings in order, SetSize, then SaveAsBMP to N.bmp, SaveAsWMF to N.wmf, or CopyToClipboard,
' whose enhanced metafile tarn_clipboard_metafile.exe (in the current folder, serving the
' script's requests) writes to N.emf. Writes results.txt: "EXPORT N EXTENSION ERROR CLIPBOARD" per
' export (ERROR the call's error number, 0 when it succeeded; CLIPBOARD the helper's status, "-"
' when not asked) and "REFUSED N NAME ERROR" for a setting the control did not take.
' Usage: cscript //nologo differential_client.vbs PROGID LIBRARY CASES [N]  (with N, only case N)
' CASES is UTF-16 text of tab-separated lines: "CASE N WIDTH HEIGHT", then "PUT NAME KIND:VALUE"
' (a property put) or "CALL NAME KIND:VALUE ..." (a method) in order, then "END". KIND: c colour
' (a Long, bit for bit), b boolean, s 16-bit integer, f float, t text with its control characters
' and "%" as %XX.
' Under Wine a runtime error ends the script silently, so the last line is the marker the runner
' looks for: "DONE LIBRARY N cases".
Option Explicit
Dim progId, library, only, fso, shell, input, results, line, fields, caseNumber, width, height
Dim operationCount, caseCount, hangSeconds
' No case sets this many; the script engine under Wine cannot resize an array.
Dim operations(99)
progId = WScript.Arguments(0)
library = WScript.Arguments(1)
only = ""
If WScript.Arguments.Count > 3 Then only = WScript.Arguments(3)
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
If fso.FileExists("clipboard.request") Then fso.DeleteFile "clipboard.request"
hangSeconds = shell.ExpandEnvironmentStrings("%TARN_HANG_SECONDS%")
If IsNumeric(hangSeconds) Then hangSeconds = CLng(hangSeconds) Else hangSeconds = 900
shell.Run """" & shell.CurrentDirectory & "\tarn_clipboard_metafile.exe"" --serve", 0, False
Set input = fso.OpenTextFile(WScript.Arguments(2), 1, False, -1)
Set results = fso.CreateTextFile("results.txt", True)
caseCount = 0

Function Unescaped(text)
  Dim rest, at
  Unescaped = ""
  rest = text
  at = InStr(rest, "%")
  Do While at > 0
    Unescaped = Unescaped & Left(rest, at - 1) & Chr(CLng("&H" & Mid(rest, at + 1, 2)))
    rest = Mid(rest, at + 3)
    at = InStr(rest, "%")
  Loop
  Unescaped = Unescaped & rest
End Function

Function Value(typed)
  Dim text
  text = Mid(typed, 3)
  Select Case Left(typed, 1)
    Case "c": Value = CLng(text)
    Case "b": Value = CBool(CInt(text))
    Case "s": Value = CInt(text)
    Case "f": Value = CSng(text)
    Case "t": Value = Unescaped(text)
  End Select
End Function

' A property put by name. (Wine's script engine has no Execute, so each name is spelled out; a
' name missing here is refused like a put the control did not take.)
Sub PutProperty(control, name, v)
  Select Case name
    Case "BackColor": control.BackColor = v
    Case "BarColor": control.BarColor = v
    Case "Data": control.Data = v
    Case "FieldVal": control.FieldVal = v
    Case "HandleTilde": control.HandleTilde = v
    Case "ZipCode": control.ZipCode = v
    Case "CountryCode": control.CountryCode = v
    Case "ServiceClass": control.ServiceClass = v
    Case "Orientation": control.Orientation = v
    Case "Mode": control.Mode = v
    Case "Enabled": control.Enabled = v
    Case "Ratio": control.Ratio = v
    Case "BorderStyle": control.BorderStyle = v
    Case "ModuleSize": control.ModuleSize = v
    Case "Version": control.Version = v
    Case "Level": control.Level = v
    Case "Mask": control.Mask = v
    Case "PreferredFormat": control.PreferredFormat = v
    Case "NarrowBarWidth": control.NarrowBarWidth = v
    Case "ErrorCorrectionLevel": control.ErrorCorrectionLevel = v
    Case "Y2XRatio": control.Y2XRatio = v
    Case "Columns": control.Columns = v
    Case "Rows": control.Rows = v
    Case "TruncateSymbol": control.TruncateSymbol = v
    Case "BarHeight": control.BarHeight = v
    Case "AddCheckDigit": control.AddCheckDigit = v
    Case "Symbology": control.Symbology = v
    Case "ShowText": control.ShowText = v
    Case "BearerBars": control.BearerBars = v
    Case Else: Err.Raise 438
  End Select
End Sub

' A setting method by name, its arguments in a().
Sub CallMethod(control, name, a)
  Select Case name
    Case "SetStructuredAppend": control.SetStructuredAppend a(0), a(1), a(2)
    Case "SetSecondaryMessage": control.SetSecondaryMessage a(0)
    Case "SetCodeOneVersion": control.SetCodeOneVersion a(0)
    Case "SetMicroPdfColumns": control.SetMicroPdfColumns a(0)
    Case "SetMicroQrOptions": control.SetMicroQrOptions a(0), a(1)
    Case Else: Err.Raise 438
  End Select
End Sub

' One setting; a failure is recorded and the case goes on (the tool would have stopped).
Sub Apply(control, operation)
  Dim parts, a(2), i
  parts = Split(operation, vbTab)
  For i = 2 To UBound(parts)
    a(i - 2) = Value(parts(i))
  Next
  On Error Resume Next
  If parts(0) = "PUT" Then
    PutProperty control, parts(1), a(0)
  Else
    CallMethod control, parts(1), a
  End If
  If Err.Number <> 0 Then results.WriteLine "REFUSED " & caseNumber & " " & parts(1) & " " & Err.Number
  On Error GoTo 0
End Sub

' Asks the helper to write the clipboard's metafile to name (":quit" ends it); its status, or
' "timeout" when it did not answer within the runner's hang bound (TARN_HANG_SECONDS, a hang, not a
' slow machine). (WScript.Sleep is missing under Wine: the wait asks again and again.)
Function ClipboardMetafile(name)
  Dim request, asked, waited
  Set request = fso.CreateTextFile("clipboard.tmp", True)
  request.Write name
  request.Close
  fso.MoveFile "clipboard.tmp", "clipboard.request"
  If name = ":quit" Then Exit Function
  asked = Timer
  Do While fso.FileExists("clipboard.request")
    waited = Timer - asked
    If waited < 0 Then waited = waited + 86400  ' past midnight
    If waited > hangSeconds Then Exit Do
  Loop
  If fso.FileExists("clipboard.request") Then
    ClipboardMetafile = "timeout"
  Else
    Set request = fso.OpenTextFile("clipboard.answer", 1)
    ClipboardMetafile = request.ReadLine
    request.Close
  End If
End Function

Sub Export(extension)
  Dim control, i, status, clipboard, name
  Set control = CreateObject(progId)
  For i = 0 To operationCount - 1
    Apply control, operations(i)
  Next
  control.SetSize width, height
  name = caseNumber & "." & extension
  If fso.FileExists(name) Then fso.DeleteFile name
  clipboard = "-"
  On Error Resume Next
  Select Case extension
    Case "bmp": control.SaveAsBMP name
    Case "wmf": control.SaveAsWMF name
    Case "emf": control.CopyToClipboard
  End Select
  status = Err.Number
  On Error GoTo 0
  If extension = "emf" And status = 0 Then clipboard = ClipboardMetafile(name)
  results.WriteLine "EXPORT " & caseNumber & " " & extension & " " & status & " " & clipboard
  Set control = Nothing
End Sub

Do Until input.AtEndOfStream
  line = input.ReadLine
  fields = Split(line, vbTab)
  Select Case fields(0)
    Case "CASE"
      caseNumber = fields(1)
      width = CLng(fields(2))
      height = CLng(fields(3))
      operationCount = 0
    Case "END"
      If only = "" Or only = caseNumber Then
        Export "bmp"
        Export "wmf"
        Export "emf"
        caseCount = caseCount + 1
      End If
    Case Else
      operations(operationCount) = line
      operationCount = operationCount + 1
  End Select
Loop
results.Close
ClipboardMetafile ":quit"

WScript.Echo "DONE " & library & " " & caseCount & " cases"
