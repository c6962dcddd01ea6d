; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Ζαρτέλιο, built by scripts/windows/build.sh with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -WX -DVERSION=… -DFILES=files.nsh -DICON=zartelio.ico
;            -DOUTFILE=… zartelio.nsi
; FILES names an include with the macros InstallFiles and UninstallFiles, written from the
; program's folder, so the uninstaller removes exactly what was installed and nothing else a
; user kept in that folder.
;
; An administrator chooses between all users of the machine and themselves (the page below, or
; /AllUsers or /CurrentUser on the command line); other users install for themselves. /S
; installs without a window, for roll-out to a lab: "zartelio-setup.exe /S /AllUsers".
; A 64-bit installer for the 64-bit program: it sees the 64-bit registry and Program Files.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP_ID "org.zartelio.Zartelio"
!define APP_NAME "Ζαρτέλιο"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
BrandingText "${APP_NAME} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Zartelio"
; A second installation, or the uninstaller, finds the mode and folder of the first.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Ο λογαριασμός σας δεν έχει το δικαίωμα να εγκαταστήσει το ${APP_NAME} για όλους τους χρήστες του υπολογιστή."
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include "AppUserModelId.nsh" ; makensis works in the script's folder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zartelio.exe"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Debian's NSIS has no Greek for the page that chooses the users; defined before the language
; file, these take the place of its English fallback.
!define MULTIUSER_TEXT_INSTALLMODE_TITLE "Επιλογή χρηστών"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "Επιλέξτε για ποιους χρήστες θα εγκατασταθεί το $(^NameDA)."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "Επιλέξτε αν το $(^NameDA) θα εγκατασταθεί μόνο για εσάς ή για όλους τους χρήστες αυτού του υπολογιστή. $(^ClickNext)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "Εγκατάσταση για όλους τους χρήστες του υπολογιστή"
!define MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "Εγκατάσταση μόνο για εμένα"
!insertmacro MUI_LANGUAGE "Greek"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_GREEK} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_GREEK} "FileDescription" "${APP_NAME}: πρόγραμμα εγκατάστασης"
VIAddVersionKey /LANG=${LANG_GREEK} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GREEK} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GREEK} "LegalCopyright" "GPL-3.0-or-later"

!include "${FILES}"

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

; A pinned shortcut and the program's windows share one taskbar button only when the shortcut
; carries the id the running program gives itself (desktop/DesktopEntry.cpp); CreateShortcut
; cannot set it. A failure costs only the grouping: the installation goes on.
Function SetShortcutAppId
    Exch $R0 ; the shortcut's path
    Push $R1 ; "ok" once the id is saved in it
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    StrCpy $R1 ""
    !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
    ${If} $0 P<> 0
        ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
        ${If} $1 P<> 0
            ${IPersistFile::Load} $1 '("$R0",${STGM_READWRITE}).r3'
            ${If} $3 = 0
                ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
            ${Else}
                StrCpy $2 0
            ${EndIf}
            ${If} $2 P<> 0
                !insertmacro SetAppUserModelId $2 "${APP_ID}" r3
                ${If} $3 = 0
                    ${IPropertyStore::Commit} $2 '().r3'
                ${EndIf}
                ${If} $3 = 0
                    ${IPersistFile::Save} $1 '("$R0",1).r3'
                    ${IfThen} $3 = 0 ${|} StrCpy $R1 "ok" ${|}
                ${EndIf}
                ${IUnknown::Release} $2 ""
            ${EndIf}
            ${IUnknown::Release} $1 ""
        ${EndIf}
        ${IUnknown::Release} $0 ""
    ${EndIf}
    ${If} $R1 != "ok"
        DetailPrint "$R0: AppUserModelID not set"
    ${EndIf}
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
    Pop $R1
    Pop $R0
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The shortcut starts the program in its folder (CreateShortcut takes the output folder,
    ; which the file list left in platforms\).
    SetOutPath "$INSTDIR"
    ; SetShellVarContext (MultiUser) makes this the all users' or the user's Start menu.
    CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\zartelio.exe" "" \
        "$INSTDIR\zartelio.exe" 0
    Push "$SMPROGRAMS\${APP_NAME}.lnk"
    Call SetShortcutAppId
    ; SHCTX: HKLM for all users, HKCU for one.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zartelio.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Zartelio"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${APP_NAME}.lnk"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    ; Only if empty: files the user put there stay. Not from inside: a folder in use stays.
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
