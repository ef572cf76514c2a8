; SPDX-License-Identifier: MIT
; The per-user installer: no administrator rights, everything under the user's own folders
; and HKEY_CURRENT_USER. scripts/package-windows.sh defines VERSION, OUTFILE and PAYLOAD (the
; folder with the files) and writes PAYLOAD\files.nsh, the program's files as Install and
; Remove macros, so the uninstaller removes exactly what was put there.
; Silent: setup.exe /S [/STANDIN], uninstall.exe /S.
; The programs are 64-bit, and so is the installer (also: Wine without its 32-bit half runs it).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define PRODUCT "Corvane Pennaroc"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pennaroc"
!define STANDIN_DLL "pennaroc-standin.dll"
!include "${PAYLOAD}\files.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Pennaroc"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "LegalCopyright" "MIT License"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SecProgram
    SectionIn RO
    ; The per-user programs folder may not exist yet; then it is ours to take away again.
    ${GetParent} "$INSTDIR" $R2
    ${IfNot} ${FileExists} "$R2\*.*"
        WriteRegStr HKCU "${UNINSTALL_KEY}" "MadeParentFolder" "$R2"
    ${EndIf}
    SetOutPath "$INSTDIR"
    !insertmacro InstallProgramFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\pennaroc.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; For machines without the CAD system's own server: demonstrations and trials.
Section /o "Stand-in document server" SecStandIn
    SetOutPath "$INSTDIR"
    File "${PAYLOAD}\${STANDIN_DLL}"
    ; The server registers itself for this user only (HKEY_CURRENT_USER\Software\Classes).
    ExecWait '"$SYSDIR\regsvr32.exe" /s "$INSTDIR\${STANDIN_DLL}"' $0
    ${If} $0 != 0
        DetailPrint "The stand-in document server could not be registered ($0)."
        SetErrors
    ${EndIf}
SectionEnd

LangString DESC_Program ${LANG_ENGLISH} "The program and its administration tool."
LangString DESC_StandIn ${LANG_ENGLISH} "A document server of its own, for trying the program where the CAD system is not installed."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} $(DESC_Program)
    !insertmacro MUI_DESCRIPTION_TEXT ${SecStandIn} $(DESC_StandIn)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; /STANDIN chooses the stand-in server in a silent install, where no page asks.
Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/STANDIN" $R1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecStandIn}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ${If} ${FileExists} "$INSTDIR\${STANDIN_DLL}"
        ExecWait '"$SYSDIR\regsvr32.exe" /s /u "$INSTDIR\${STANDIN_DLL}"'
        Delete "$INSTDIR\${STANDIN_DLL}"
    ${EndIf}
    !insertmacro RemoveProgramFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "MadeParentFolder"
    ${If} $R2 != ""
        RMDir "$R2"
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
