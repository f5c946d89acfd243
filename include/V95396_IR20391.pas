{ The report library V95396_IR20391 as a Delphi or Free Pascal host declares it.

  A host calls the exports in this order, all from its user-interface thread:
    1. load the library (the static binding: at program start; the dynamic one:
       LoadV95396_IR20391);
    2. DBSyncXE with the connection text: connects and sets up the session;
    3. SetEmpresa, whenever the company changes (optional);
    4. Ex_F_RMonitoramentoDiarioRastreabilidadeV8, each time the user asks for the report;
    5. LibExit: frees the library's dialogs and closes the connection; no export after it;
    6. unload the library (the dynamic binding: UnloadV95396_IR20391).

  Every export returns 0 when done and non-zero when it failed; LastErrorMessage then gives the
  reason. The library also shows that reason in its own error box, so that a host that declares
  the exports as procedures, as older hosts do, still lets the user see it. A host that reads
  the codes and shows the reason itself says so in the library's settings file
  (V95396_IR20391.ini beside the library, or the file named by V95396_IR20391_CONFIG):

    [host]
    errors=codes

  and the library then shows no box for a failed call. No exception crosses the library's
  boundary.

  Binding: by default the exports are bound statically (the program does not start without the
  library). Define V95396_DYNAMIC (-dV95396_DYNAMIC, or Project Options > Conditional defines)
  for the dynamic binding: the exports become procedure variables that LoadV95396_IR20391 fills
  in, and V95396MissingExport names an export the loaded file lacks.

  The static binding on Linux: Free Pascal links against libV95396_IR20391.so, so make that name
  a link to V95396_IR20391.so in a folder given with -Fl; the program then asks for
  V95396_IR20391.so at run time, found through its run path (-k-rpath=FOLDER) or
  LD_LIBRARY_PATH. }
unit V95396_IR20391;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}

interface

const
  { The library file: with the dynamic binding, the default of LoadV95396_IR20391. }
{$IFDEF MSWINDOWS}
  V95396_IR20391Library = 'V95396_IR20391.dll';
{$ELSE}
  V95396_IR20391Library = 'V95396_IR20391.so';
{$ENDIF}

{$IFNDEF V95396_DYNAMIC}

{ Connects with the host's connection text: lines "SERVER NAME=", "USER NAME=", "PASSWORD=",
  "DEFAULT COMPANY=" separated by CR LF (LF or CR alone are read alike), in the system's ANSI
  code page. The first two arguments are not read; nil as the text counts as empty. Called
  again, it moves to the new connection values. }
function DBSyncXE(Ignored1, Ignored2: Pointer; ConnectionText: PAnsiChar): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external 'V95396_IR20391' name 'DBSyncXE';

{ Makes the code the session's current company (after DBSyncXE). A code that is not a finite
  number is refused. }
function SetEmpresa(CodigoEmpresa: Double): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external 'V95396_IR20391' name 'SetEmpresa';

{ Shows the report "R01 - Monitoramento de Recebimento de Animais - Etapa Curral". Modal: checks
  the server clock against the local one, shows the form and returns when it closes. Not modal:
  shows the form and returns at once; the host's message loop serves it. The library reads only
  the lowest byte of Modal. The first argument is not read. }
function Ex_F_RMonitoramentoDiarioRastreabilidadeV8(Ignored: Pointer; Modal: Boolean): Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external 'V95396_IR20391'
  name 'Ex_F_RMonitoramentoDiarioRastreabilidadeV8';

{ Frees the library's dialogs and its data module, closing the connection. Report windows left
  open stay until the library is unloaded. No export may be called after it. }
function LibExit: Integer;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external 'V95396_IR20391' name 'LibExit';

{ The text of the last failed export in UTF-8 (UTF8ToString makes it a string), or '' after a
  call that succeeded. Valid until the next export call. }
function LastErrorMessage: PAnsiChar;
  {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external 'V95396_IR20391' name 'LastErrorMessage';

{$ELSE}

type
  TDBSyncXE = function(Ignored1, Ignored2: Pointer; ConnectionText: PAnsiChar): Integer;
    {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};
  TSetEmpresa = function(CodigoEmpresa: Double): Integer;
    {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};
  TEx_F_RMonitoramentoDiarioRastreabilidadeV8 = function(Ignored: Pointer;
    Modal: Boolean): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};
  TLibExit = function: Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};
  TLastErrorMessage = function: PAnsiChar; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};

var
  { The same five exports, with the same arguments and meaning as in the static binding above;
    nil until LoadV95396_IR20391 succeeds and again after UnloadV95396_IR20391. }
  DBSyncXE: TDBSyncXE;
  SetEmpresa: TSetEmpresa;
  Ex_F_RMonitoramentoDiarioRastreabilidadeV8: TEx_F_RMonitoramentoDiarioRastreabilidadeV8;
  LibExit: TLibExit;
  LastErrorMessage: TLastErrorMessage;

{ Loads the library file and resolves the five exports by name. False when the file cannot be
  loaded or lacks an export (V95396MissingExport names it); the file is then released again and
  the variables stay nil. Loading an already loaded library does nothing and returns True. }
function LoadV95396_IR20391(const FileName: string = V95396_IR20391Library): Boolean;

{ The export that the last LoadV95396_IR20391 did not find in the file, or '' when the file
  could not be loaded at all or had them all. }
function V95396MissingExport: string;

{ Unloads the library (after LibExit) and sets the five variables back to nil. }
procedure UnloadV95396_IR20391;

function V95396_IR20391Loaded: Boolean;

{$ENDIF}

implementation

{$IFDEF V95396_DYNAMIC}

uses
{$IFDEF FPC}
  dynlibs;
{$ELSE}
{$IFDEF MSWINDOWS}
  Windows;
{$ELSE}
  SysUtils;
{$ENDIF}
{$ENDIF}

type
{$IFDEF FPC}
  TV95396Handle = TLibHandle;
{$ELSE}
  TV95396Handle = HMODULE;
{$ENDIF}

var
  LibraryHandle: TV95396Handle = 0;
  MissingExport: string = '';

function Resolve(const Name: AnsiString; out Address: Pointer): Boolean;
begin
{$IFDEF FPC}
  Address := GetProcAddress(LibraryHandle, Name);
{$ELSE}
{$IFDEF MSWINDOWS}
  Address := GetProcAddress(LibraryHandle, PAnsiChar(Name));
{$ELSE}
  Address := GetProcAddress(LibraryHandle, PChar(string(Name)));
{$ENDIF}
{$ENDIF}
  Result := Address <> nil;
  if not Result then
    MissingExport := string(Name);
end;

procedure ClearExports;
begin
  DBSyncXE := nil;
  SetEmpresa := nil;
  Ex_F_RMonitoramentoDiarioRastreabilidadeV8 := nil;
  LibExit := nil;
  LastErrorMessage := nil;
end;

function LoadV95396_IR20391(const FileName: string): Boolean;
var
  Sync, Empresa, Report, ExitCall, LastError: Pointer;
begin
  if LibraryHandle <> 0 then
    Exit(True);
  MissingExport := '';
{$IFDEF FPC}
  LibraryHandle := LoadLibrary(FileName);
{$ELSE}
  LibraryHandle := LoadLibrary(PChar(FileName));
{$ENDIF}
  if LibraryHandle = 0 then
    Exit(False);
  Result := Resolve('DBSyncXE', Sync) and Resolve('SetEmpresa', Empresa) and
    Resolve('Ex_F_RMonitoramentoDiarioRastreabilidadeV8', Report) and
    Resolve('LibExit', ExitCall) and Resolve('LastErrorMessage', LastError);
  if not Result then
  begin
    FreeLibrary(LibraryHandle);
    LibraryHandle := 0;
    Exit;
  end;
  DBSyncXE := TDBSyncXE(Sync);
  SetEmpresa := TSetEmpresa(Empresa);
  Ex_F_RMonitoramentoDiarioRastreabilidadeV8 := TEx_F_RMonitoramentoDiarioRastreabilidadeV8(Report);
  LibExit := TLibExit(ExitCall);
  LastErrorMessage := TLastErrorMessage(LastError);
end;

function V95396MissingExport: string;
begin
  Result := MissingExport;
end;

procedure UnloadV95396_IR20391;
begin
  ClearExports;
  if LibraryHandle <> 0 then
    FreeLibrary(LibraryHandle);
  LibraryHandle := 0;
end;

function V95396_IR20391Loaded: Boolean;
begin
  Result := LibraryHandle <> 0;
end;

{$ENDIF}

end.
