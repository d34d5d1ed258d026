; The Windows installer of KX-5 Konfig: both programs, the Start-menu entry, .ncf files opened by
; the window, kx5ctl.exe's folder on the PATH and an entry in "Apps & features", per user (the
; default: no administrator needed) or, with /AllUsers or the choice on the first page, per machine.
; The uninstaller removes exactly that and leaves the user's settings and backups.
; makensis -INPUTCHARSET UTF8 -DVERSION=1.01 -DSTAGE=<folder of the files> -DICON=<.ico>
;          -DOUTFILE=<setup.exe> kx5-konfig.nsi
Unicode true
; A 32-bit installer does nothing on a system without 32-bit support (wine64 alone).
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

${Using:StrFunc} StrStr
${Using:StrFunc} UnStrRep

!define PRODUCT "KX-5 Konfig"
!define PUBLISHER "KX-5 Konfig developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PROGID "KX5Konfig.ncf"
!define USER_ENV "Environment"
!define MACHINE_ENV "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Administrators are asked once, so that they may choose a per-machine install; others install
; for themselves without being asked.
RequestExecutionLevel highest
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "© 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

Var AllUsers     ; 1: per machine (HKLM, Program Files), 0: per user
Var DirChosen    ; 1 when /D= or the directory page set $INSTDIR
Var ModeAll
Var ModeUser

Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kx5-konfig.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(KeptText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "English"

LangString ModeTitle ${LANG_POLISH} "Rodzaj instalacji"
LangString ModeTitle ${LANG_ENGLISH} "Installation type"
LangString ModeSub ${LANG_POLISH} "Dla kogo zainstalować ${PRODUCT}?"
LangString ModeSub ${LANG_ENGLISH} "Who should ${PRODUCT} be installed for?"
LangString ModeUserText ${LANG_POLISH} "Tylko dla mnie (bez uprawnień administratora)"
LangString ModeUserText ${LANG_ENGLISH} "Only for me (no administrator rights needed)"
LangString ModeAllText ${LANG_POLISH} "Dla wszystkich użytkowników tego komputera"
LangString ModeAllText ${LANG_ENGLISH} "For all users of this computer"
LangString ModeAllNeedsAdmin ${LANG_POLISH} "Instalacja dla wszystkich użytkowników wymaga uprawnień administratora."
LangString ModeAllNeedsAdmin ${LANG_ENGLISH} "Installing for all users needs administrator rights."
LangString FileTypeName ${LANG_POLISH} "Konfiguracja KX-5"
LangString FileTypeName ${LANG_ENGLISH} "KX-5 configuration"
LangString PathAdded ${LANG_POLISH} "Folder programu dodany do zmiennej PATH: kx5ctl działa w nowym wierszu poleceń."
LangString PathAdded ${LANG_ENGLISH} "The program's folder was added to PATH: kx5ctl works in a new command prompt."
LangString PathTooLong ${LANG_POLISH} "Zmienna PATH jest za długa, by ją bezpiecznie zmienić; pozostała bez zmian. kx5ctl.exe jest w folderze $INSTDIR."
LangString PathTooLong ${LANG_ENGLISH} "PATH is too long to be changed safely and was left as it is. kx5ctl.exe is in $INSTDIR."
LangString PathLeft ${LANG_POLISH} "Zmienna PATH jest za długa, by ją bezpiecznie zmienić; usuń z niej sam folder $INSTDIR."
LangString PathLeft ${LANG_ENGLISH} "PATH is too long to be changed safely: remove $INSTDIR from it yourself."
LangString KeptText ${LANG_POLISH} "${PRODUCT} zostanie usunięty z tego komputera. Ustawienia (%APPDATA%\KX-5) i kopie zapasowe konfiguracji (%LOCALAPPDATA%\KX-5) zostają; można je usunąć ręcznie."
LangString KeptText ${LANG_ENGLISH} "${PRODUCT} will be removed from this computer. Its settings (%APPDATA%\KX-5) and the configuration backups (%LOCALAPPDATA%\KX-5) stay; delete them yourself if they are no longer needed."

; The mode's context: the Start menu, the registry root (SHCTX) and the default folder.
Function UseMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    ${IfThen} $DirChosen != 1 ${|} StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}" ${|}
  ${Else}
    SetShellVarContext current
    ${IfThen} $DirChosen != 1 ${|} StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}" ${|}
  ${EndIf}
  ; Installing again goes where the last install went.
  ReadRegStr $0 SHCTX "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $DirChosen != 1
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $DirChosen 0
  ${IfThen} $INSTDIR != "" ${|} StrCpy $DirChosen 1 ${|}
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "$(ModeAllNeedsAdmin)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  Call UseMode
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSub)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "$(ModeUserText)"
  Pop $ModeUser
  ${NSD_CreateRadioButton} 0 28u 100% 12u "$(ModeAllText)"
  Pop $ModeAll
  UserInfo::GetAccountType
  Pop $1
  ${If} $1 != "Admin"
    EnableWindow $ModeAll 0
    ${NSD_CreateLabel} 12u 42u 100% 12u "$(ModeAllNeedsAdmin)"
    Pop $0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeAll
  ${Else}
    ${NSD_Check} $ModeUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call UseMode
FunctionEnd

; PATH as the mode's environment holds it, into $0; $1 is 1 when it could be read whole (an absent
; value reads as empty). A value longer than NSIS's strings would come back cut short, and writing
; that back would lose the rest of the user's PATH: such a value is left alone.
!macro ReadPath un
  Function ${un}ReadPath
    ${If} $AllUsers == 1
      StrCpy $2 HKLM
    ${Else}
      StrCpy $2 HKCU
    ${EndIf}
    StrCpy $1 1
    ClearErrors
    ${If} $2 == HKLM
      ReadRegStr $0 HKLM "${MACHINE_ENV}" "Path"
    ${Else}
      ReadRegStr $0 HKCU "${USER_ENV}" "Path"
    ${EndIf}
    ${If} ${Errors}
      ; Absent, or too long to read: only an absent one may be written.
      StrCpy $0 ""
      StrCpy $4 0
      ${Do}
        ${If} $2 == HKLM
          EnumRegValue $5 HKLM "${MACHINE_ENV}" $4
        ${Else}
          EnumRegValue $5 HKCU "${USER_ENV}" $4
        ${EndIf}
        ${IfThen} $5 == "" ${|} ${ExitDo} ${|}
        ${If} $5 == "Path"
          StrCpy $1 0
          ${ExitDo}
        ${EndIf}
        IntOp $4 $4 + 1
      ${Loop}
    ${EndIf}
    ; Room for the folder and its separator, and for the two separators the removal adds.
    StrLen $4 $0
    StrLen $5 $INSTDIR
    IntOp $4 $4 + $5
    IntOp $4 $4 + 3
    ${IfThen} $4 >= ${NSIS_MAX_STRLEN} ${|} StrCpy $1 0 ${|}
  FunctionEnd

  Function ${un}WritePath
    ${If} $AllUsers == 1
      WriteRegExpandStr HKLM "${MACHINE_ENV}" "Path" $0
    ${Else}
      ${If} $0 == ""
        DeleteRegValue HKCU "${USER_ENV}" "Path"
      ${Else}
        WriteRegExpandStr HKCU "${USER_ENV}" "Path" $0
      ${EndIf}
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=1000
  FunctionEnd
!macroend
!insertmacro ReadPath ""
!insertmacro ReadPath "un."

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "${STAGE}\kx5-konfig.exe"
  File "${STAGE}\kx5ctl.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\CZYTAJ.txt"
  File "${STAGE}\LICENCE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kx5-konfig.exe" "" "$INSTDIR\kx5-konfig.exe" 0

  ; .ncf files open in the window; an association another program had is not taken away from
  ; its own ProgID list.
  WriteRegStr SHCTX "Software\Classes\.ncf" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\.ncf\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "$(FileTypeName)"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\kx5-konfig.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\kx5-konfig.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; kx5ctl from any new command prompt. Whether this install added the folder is kept, so that
  ; the uninstaller removes only an entry it made.
  ReadRegDWORD $6 SHCTX "${UNINST_KEY}" "PathAdded"
  ${IfThen} $6 == "" ${|} StrCpy $6 0 ${|}
  Call ReadPath
  ${StrStr} $7 ";$0;" ";$INSTDIR;"
  ${If} $7 != ""
    ; Already there: from an earlier install of this one (its mark stays) or by the user's hand.
  ${ElseIf} $1 == 1
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    Call WritePath
    StrCpy $6 1
    DetailPrint "$(PathAdded)"
  ${Else}
    DetailPrint "$(PathTooLong)"
  ${EndIf}

  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\kx5-konfig.exe,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "PathAdded" $6
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  ; The mode the install used: the root whose entry names this folder.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $6 SHCTX "${UNINST_KEY}" "PathAdded"
  ${If} $6 == 1
    Call un.ReadPath
    ${If} $1 == 1
      ; ";a;INSTDIR;b;" loses ";INSTDIR", then the two ends added here come off again.
      ${UnStrRep} $0 ";$0;" ";$INSTDIR;" ";"
      StrLen $4 $0
      ${If} $4 <= 2
        StrCpy $0 ""
      ${Else}
        IntOp $4 $4 - 2
        StrCpy $0 $0 $4 1
      ${EndIf}
      Call un.WritePath
    ${Else}
      DetailPrint "$(PathLeft)"
    ${EndIf}
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ReadRegStr $0 SHCTX "Software\Classes\.ncf" ""
  ${IfThen} $0 == "${PROGID}" ${|} DeleteRegValue SHCTX "Software\Classes\.ncf" "" ${|}
  DeleteRegValue SHCTX "Software\Classes\.ncf\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.ncf\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.ncf"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey SHCTX "${UNINST_KEY}"

  ; Only the files installed: a folder the user chose may hold others, and the settings and
  ; backups are elsewhere and stay.
  Delete "$INSTDIR\kx5-konfig.exe"
  Delete "$INSTDIR\kx5ctl.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\CZYTAJ.txt"
  Delete "$INSTDIR\LICENCE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
