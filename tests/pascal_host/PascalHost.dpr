{ A Pascal host that uses the library as the product's hosts do, through the import unit
  include/V95396_IR20391.pas (built once with each binding): it drives the library through one
  whole life and prints one line per call for the test that runs it:

    pascal-host CONNECTION-FILE WRONG-PASSWORD-FILE [LIBRARY-FILE]
    pascal-host --missing LIBRARY-FILE                  (dynamic binding only)

  The files hold connection texts, handed over byte for byte. LIBRARY-FILE is what the dynamic
  binding loads; the static one finds the library through the program's link. Each call prints
  "<step> rc=<code> error=<last error text>"; the program's exit code is 0 when it got through
  every step, whatever the library answered, 1 when the dynamic binding cannot load the library,
  2 on bad arguments. }
program PascalHost;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}
{$IFDEF MSWINDOWS}
{$APPTYPE CONSOLE}
{$ENDIF}

uses
  SysUtils,
  Math,
  V95396_IR20391;

function ReadBytes(const FileName: string): RawByteString;
var
  F: file;
begin
  AssignFile(F, FileName);
  FileMode := fmOpenRead;
  Reset(F, 1);
  try
    SetLength(Result, FileSize(F));
    if Length(Result) > 0 then
      BlockRead(F, Result[1], Length(Result));
  finally
    CloseFile(F);
  end;
end;

procedure Report(const Step: string; Code: Integer);
var
  Text: RawByteString;
begin
  { The library's UTF-8 bytes as they came, with its line breaks written as \n, so that each call
    stays one line. }
  Text := LastErrorMessage;
  Text := StringReplace(StringReplace(Text, #13, '\r', [rfReplaceAll]), #10, '\n',
    [rfReplaceAll]);
  WriteLn(Step, ' rc=', Code, ' error=', Text);
  Flush(Output);
end;

procedure LoadTheLibrary(const FileName: string);
begin
{$IFDEF V95396_DYNAMIC}
  if not LoadV95396_IR20391(FileName) then
  begin
    WriteLn('load failed missing=', V95396MissingExport);
    Halt(1);
  end;
  WriteLn('load dynamic');
{$ELSE}
  WriteLn('load static');
{$ENDIF}
end;

procedure UnloadTheLibrary;
begin
{$IFDEF V95396_DYNAMIC}
  UnloadV95396_IR20391;
  WriteLn('unload loaded=', V95396_IR20391Loaded);
{$ELSE}
  { Statically bound, the library goes with the process. }
  WriteLn('unload at exit');
{$ENDIF}
end;

procedure CheckMissingExport(const FileName: string);
begin
{$IFDEF V95396_DYNAMIC}
  WriteLn('load=', LoadV95396_IR20391(FileName), ' missing=', V95396MissingExport, ' loaded=',
    V95396_IR20391Loaded, ' DBSyncXE assigned=', Assigned(DBSyncXE));
{$ELSE}
  WriteLn('the static binding has no load to check');
  Halt(2);
{$ENDIF}
end;

procedure LiveOneLife(const ConnectionText, WrongPasswordText, LibraryFile: string);
begin
  LoadTheLibrary(LibraryFile);
  Report('wrong-password', DBSyncXE(nil, nil, PAnsiChar(ReadBytes(WrongPasswordText))));
  Report('connect', DBSyncXE(nil, nil, PAnsiChar(ReadBytes(ConnectionText))));
  Report('company 2', SetEmpresa(2));
  Report('company nan', SetEmpresa(NaN));
  Report('company inf', SetEmpresa(Infinity));
  Report('company 1', SetEmpresa(1));
  Report('report non-modal', Ex_F_RMonitoramentoDiarioRastreabilidadeV8(nil, False));
  Report('exit', LibExit);
  UnloadTheLibrary;
end;

begin
  { The floating-point exceptions a Delphi program raises by default (invalid operation, division
    by zero, overflow) stay unmasked while the library runs, as in the product's hosts. }
  SetExceptionMask([exDenormalized, exUnderflow, exPrecision]);
  if (ParamCount = 2) and (ParamStr(1) = '--missing') then
    CheckMissingExport(ParamStr(2))
  else if ParamCount in [2, 3] then
    LiveOneLife(ParamStr(1), ParamStr(2), ParamStr(3))
  else
  begin
    WriteLn(ErrOutput, 'usage: pascal-host CONNECTION-FILE WRONG-PASSWORD-FILE [LIBRARY-FILE]');
    Halt(2);
  end;
end.
