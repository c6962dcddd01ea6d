; SPDX-License-Identifier: GPL-3.0-or-later
; The installer's own macro (packaging/windows/AppUserModelId.nsh) sets the AppUserModelID in an
; in-memory property store, which is read back: Wine's shortcuts store no properties, so
; scripts/windows/check-wine.sh checks with this what the installer hands the shell: the key,
; the value's type and the string. Writes "HRESULT VARTYPE VALUE" to app-id-check.txt beside
; itself.
;   makensis -INPUTCHARSET UTF8 -WX -DAPP_ID=… -DOUTFILE=… app-id-check.nsi
Target amd64-unicode
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUTFILE}"
Name "app-id-check"

!include LogicLib.nsh
!include "../../packaging/windows/AppUserModelId.nsh" ; from the script's folder, where makensis works

Section
    StrCpy $8 ""
    StrCpy $9 ""
    System::Call 'propsys::PSCreateMemoryPropertyStore(g"${IID_IPropertyStore}",*p.r2)i.r3'
    ${If} $3 = 0
        !insertmacro SetAppUserModelId $2 "${APP_ID}" r3
        ${If} $3 = 0
            System::Call '*(&i8 0,&i8 0,&i8 0)p.r7'
            System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r6'
            ${IPropertyStore::GetValue} $2 '(r6,r7).r3'
            System::Free $6
            System::Call '*$7(&i2.r8,&i6,p.r1)'
            ${If} $8 = ${VT_LPWSTR}
                System::Call 'kernel32::lstrcpynW(w.r9,p r1,i ${NSIS_MAX_STRLEN})'
            ${EndIf}
            System::Call 'ole32::PropVariantClear(p r7)'
            System::Free $7
        ${EndIf}
        ${IUnknown::Release} $2 ""
    ${EndIf}
    FileOpen $0 "$EXEDIR\app-id-check.txt" w
    FileWrite $0 "$3 $8 $9"
    FileClose $0
SectionEnd
