; The RegSniper installer for Windows: the programs and their files into Program Files, a
; Start-menu folder with the desktop program, a console for regsniper-cli and the uninstaller,
; and the entry of "Apps & features". Built by scripts/windows/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0 -DSTAGE=<folder> -DFILES=<list.nsh> -DOUTFILE=<exe>
; FILES lists the staged files and folders for the uninstaller, which removes only those: a
; folder the user chose that held other files keeps them.
; A 64-bit installer for 64-bit programs: it runs under wine64 too.
Target amd64-unicode
!include "MUI2.nsh"

!define PRODUCT "RegSniper"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "Software\${PRODUCT}" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\regsniper.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The window speaks Chinese, or English on a system in another language.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\regsniper.exe"
    CreateShortcut "${MENU_FOLDER}\${PRODUCT} 命令行.lnk" "$SYSDIR\cmd.exe" \
        '/k "$INSTDIR\regsniper-cli.exe" --help' "$INSTDIR\regsniper-cli.exe"
    CreateShortcut "${MENU_FOLDER}\卸载 ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "Software\${PRODUCT}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\regsniper.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's working folder (%APPDATA%\RegSniper: interfaces, settings, history) stays.
Section "Uninstall"
    SetShellVarContext all
    Delete "${MENU_FOLDER}\${PRODUCT}.lnk"
    Delete "${MENU_FOLDER}\${PRODUCT} 命令行.lnk"
    Delete "${MENU_FOLDER}\卸载 ${PRODUCT}.lnk"
    RMDir "${MENU_FOLDER}"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\${PRODUCT}"
SectionEnd
