; SPDX-License-Identifier: GPL-3.0-or-later
; Sets System.AppUserModel.ID in a property store: the installer's Start-menu shortcut's
; (zartelio.nsi), and under Wine, whose shortcuts store no properties, an in-memory store that
; scripts/windows/check-wine.sh reads back (app-id-check.nsi), so that the key and the value the
; installer builds are checked there.
!include Win\COM.nsh
!include Win\Propkey.nsh

; STORE: a register holding the IPropertyStore pointer; ID: the id; HR: a System register
; (r0 … r9) for SetValue's HRESULT. Uses $4, $5 and $6.
!macro SetAppUserModelId STORE ID HR
    ; SetValue copies the value: the string and both structures stay ours to free.
    System::Call '*(&w${NSIS_MAX_STRLEN} "${ID}")p.r4'
    System::Call '*(&i2 ${VT_LPWSTR},&i6 0,p r4,&i8 0)p.r5'
    System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r6'
    ${IPropertyStore::SetValue} ${STORE} '(r6,r5).${HR}'
    System::Free $6
    System::Free $5
    System::Free $4
!macroend
