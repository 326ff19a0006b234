; The Windows installer, made by makensis from the mingw build's "installer"
; target. Per user: no administrator rights, the program under
; %LOCALAPPDATA%\Programs, a Start-menu shortcut and an entry in the list of
; installed programs, all under the user's own registry and folders. The
; uninstaller removes what the installer put there and leaves the user's
; settings and picture cache alone.
;
; makensis -DVERSION=1.9 -DVERSION4=1.9.0.0 -DEXE=vorlamix.exe -DFRIBIDI=libfribidi-0.dll
;          -DASSETS=assets -DHOMEPAGE=https://... -DOUTFILE=setup.exe installer.nsi
; /S installs silently, /D=FOLDER chooses the folder (last on the line).

!ifndef VERSION | VERSION4 | EXE | FRIBIDI | LIBTHAI | THAIDICT | ASSETS | HOMEPAGE | OUTFILE
  !error "VERSION, VERSION4, EXE, FRIBIDI, LIBTHAI, THAIDICT, ASSETS, HOMEPAGE and OUTFILE must be defined"
!endif

; A 64-bit installer for the 64-bit program: it also runs where Wine has no
; 32-bit side.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "TextFunc.nsh"
!include "WordFunc.nsh"

!define PUBLISHER "The Vorlamix developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlamix"
; What the installer put in its folder, one file name a line: the folder is
; ours only where this file is (or where the registry says the last install
; went), and the uninstaller removes what it lists and nothing else.
!define MARKER "vorlamix-installed.txt"

Name "Vorlamix"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vorlamix"
; Installing again (an update) goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Vorlamix ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey "ProductName" "Vorlamix"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Vorlamix ${VERSION} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!define MUI_ICON "${ASSETS}/windows/vorlamix.ico"
!define MUI_UNICON "${ASSETS}/windows/vorlamix.ico"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ASSETS}/windows/installer.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${ASSETS}/windows/installer.bmp"

!define MUI_WELCOMEPAGE_TEXT "Vorlamix picks one of your installed Steam games at random and starts it.$\r$\n$\r$\nIt is installed for you alone and needs no administrator rights.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vorlamix.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Vorlamix"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Vorlamix has been removed"
!define MUI_FINISHPAGE_TEXT "Vorlamix has been removed from your computer.$\r$\n$\r$\nYour settings are kept in $APPDATA\Vorlamix and the downloaded pictures in $LOCALAPPDATA\Vorlamix\cache, for a later install. Delete those folders to remove them as well.$\r$\n$\r$\nClick Finish to close this wizard."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

; A folder is ours when our marker is in it or the registry names it as the
; last install's; a portable vorlamix.exe or another program's files there
; do not make it ours. A folder chosen that holds other things and is not
; ours (a shared folder such as C:\Tools) is never written into, so nothing
; of the user's or of another program's is overwritten there or removed by
; the uninstaller: the program goes into a Vorlamix folder inside it. Should
; that one hold other things too, the install stops.
Function IsInstallFolderOurs ; $0: 1 when $INSTDIR is ours
  StrCpy $0 1
  IfFileExists "$INSTDIR\${MARKER}" done
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $1 "$INSTDIR" done
  ${DirState} "$INSTDIR" $0 ; 0 empty, 1 not empty, -1 not there
  IntCmp $0 1 0 empty empty
  StrCpy $0 0
  Goto done
empty:
  StrCpy $0 1
done:
FunctionEnd

Function MakeInstallFolderOurs
  Call IsInstallFolderOurs
  StrCmp $0 1 done
  StrCpy $INSTDIR "$INSTDIR\Vorlamix"
  DetailPrint "The folder chosen holds other files: installing into $INSTDIR"
  Call IsInstallFolderOurs
  StrCmp $0 1 done
  Abort "$INSTDIR holds other files and no Vorlamix: choose an empty folder"
done:
FunctionEnd

; Whether the marker line in $0 is a plain name in this folder, the only
; kind the uninstaller and an update remove ($1: 1 when it is). Never a path
; (a separator or ".."), and never a pattern: Delete takes * and ? as
; wildcards, and "*" would take every file of the user's in the folder.
!macro IsPlainNameFunction PREFIX
Function ${PREFIX}IsPlainName
  StrCpy $1 0
  StrCmp $0 "" done
  StrCmp $0 "." done
  StrCmp $0 ".." done
  StrCpy $2 0
next:
  StrCpy $3 $0 1 $2 ; one character at a time
  StrCmp $3 "" plain
  StrCmp $3 "\" done
  StrCmp $3 "/" done
  StrCmp $3 "*" done
  StrCmp $3 "?" done
  IntOp $2 $2 + 1
  Goto next
plain:
  StrCpy $1 1
done:
FunctionEnd
!macroend
!insertmacro IsPlainNameFunction ""
!insertmacro IsPlainNameFunction "un."

; An update: the files the earlier version's marker (kept as $8) lists that
; this version's (written to $INSTDIR\${MARKER}) does not are removed, plain
; names only, so nothing an earlier version left behind stays for good.
Function RemoveFilesNoLongerInstalled
  ClearErrors
  FileOpen $6 "$8" r
  IfErrors done
old:
  ClearErrors
  FileRead $6 $0
  IfErrors close
  ${TrimNewLines} "$0" $0
  Call IsPlainName
  StrCmp $1 1 0 old
  ; Still installed? Names compare without case, as Windows' do.
  ClearErrors
  FileOpen $7 "$INSTDIR\${MARKER}" r
  IfErrors old
new:
  ClearErrors
  FileRead $7 $3
  IfErrors gone
  ${TrimNewLines} "$3" $3
  StrCmp $3 $0 kept new
gone:
  FileClose $7
  DetailPrint "No longer part of Vorlamix: $0"
  Delete "$INSTDIR\$0"
  Goto old
kept:
  FileClose $7
  Goto old
close:
  FileClose $6
done:
  Delete "$8"
FunctionEnd

; Installs one file and lists it in the marker (open in $9).
!macro InstallFile SOURCE NAME
  File "/oname=${NAME}" "${SOURCE}"
  FileWrite $9 "${NAME}$\r$\n"
!macroend

Section "Vorlamix"
  Call MakeInstallFolderOurs
  SetOutPath "$INSTDIR"
  ; An earlier version's marker, kept aside until this version's is written.
  StrCpy $8 "$INSTDIR\${MARKER}.old"
  Delete "$8"
  Rename "$INSTDIR\${MARKER}" "$8"
  FileOpen $9 "$INSTDIR\${MARKER}" w
  !insertmacro InstallFile "${EXE}" "vorlamix.exe"
  !insertmacro InstallFile "${FRIBIDI}" "libfribidi-0.dll"
  !insertmacro InstallFile "${LIBTHAI}" "libthai-0.dll"
  !insertmacro InstallFile "${THAIDICT}" "thbrk.tri"
  !insertmacro InstallFile "${ASSETS}/windows/README.txt" "README.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/CabinSketch-OFL.txt" "CabinSketch-OFL.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/LiberationSans-OFL.txt" "LiberationSans-OFL.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/DroidSansFallback-Apache.txt" "DroidSansFallback-Apache.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/Apache-2.0.txt" "Apache-2.0.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/DejaVu.txt" "DejaVu.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/FriBidi-LGPL-2.1.txt" "FriBidi-LGPL-2.1.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/utf8proc-MIT.txt" "utf8proc-MIT.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/libthai-LGPL-2.1.txt" "libthai-LGPL-2.1.txt"
  !insertmacro InstallFile "${ASSETS}/licenses/NotoSansThai-OFL.txt" "NotoSansThai-OFL.txt"
  ; The window's translations, one catalog a language (po/).
  !insertmacro InstallFile "${LOCALE}/ar/LC_MESSAGES/vorlamix.mo" "vorlamix-ar.mo"
  !insertmacro InstallFile "${LOCALE}/bg/LC_MESSAGES/vorlamix.mo" "vorlamix-bg.mo"
  !insertmacro InstallFile "${LOCALE}/cs/LC_MESSAGES/vorlamix.mo" "vorlamix-cs.mo"
  !insertmacro InstallFile "${LOCALE}/da/LC_MESSAGES/vorlamix.mo" "vorlamix-da.mo"
  !insertmacro InstallFile "${LOCALE}/de/LC_MESSAGES/vorlamix.mo" "vorlamix-de.mo"
  !insertmacro InstallFile "${LOCALE}/el/LC_MESSAGES/vorlamix.mo" "vorlamix-el.mo"
  !insertmacro InstallFile "${LOCALE}/es/LC_MESSAGES/vorlamix.mo" "vorlamix-es.mo"
  !insertmacro InstallFile "${LOCALE}/es_419/LC_MESSAGES/vorlamix.mo" "vorlamix-es_419.mo"
  !insertmacro InstallFile "${LOCALE}/fi/LC_MESSAGES/vorlamix.mo" "vorlamix-fi.mo"
  !insertmacro InstallFile "${LOCALE}/fr/LC_MESSAGES/vorlamix.mo" "vorlamix-fr.mo"
  !insertmacro InstallFile "${LOCALE}/hu/LC_MESSAGES/vorlamix.mo" "vorlamix-hu.mo"
  !insertmacro InstallFile "${LOCALE}/id/LC_MESSAGES/vorlamix.mo" "vorlamix-id.mo"
  !insertmacro InstallFile "${LOCALE}/it/LC_MESSAGES/vorlamix.mo" "vorlamix-it.mo"
  !insertmacro InstallFile "${LOCALE}/ja/LC_MESSAGES/vorlamix.mo" "vorlamix-ja.mo"
  !insertmacro InstallFile "${LOCALE}/ko/LC_MESSAGES/vorlamix.mo" "vorlamix-ko.mo"
  !insertmacro InstallFile "${LOCALE}/nb/LC_MESSAGES/vorlamix.mo" "vorlamix-nb.mo"
  !insertmacro InstallFile "${LOCALE}/nl/LC_MESSAGES/vorlamix.mo" "vorlamix-nl.mo"
  !insertmacro InstallFile "${LOCALE}/pl/LC_MESSAGES/vorlamix.mo" "vorlamix-pl.mo"
  !insertmacro InstallFile "${LOCALE}/pt/LC_MESSAGES/vorlamix.mo" "vorlamix-pt.mo"
  !insertmacro InstallFile "${LOCALE}/pt_BR/LC_MESSAGES/vorlamix.mo" "vorlamix-pt_BR.mo"
  !insertmacro InstallFile "${LOCALE}/ro/LC_MESSAGES/vorlamix.mo" "vorlamix-ro.mo"
  !insertmacro InstallFile "${LOCALE}/ru/LC_MESSAGES/vorlamix.mo" "vorlamix-ru.mo"
  !insertmacro InstallFile "${LOCALE}/sv/LC_MESSAGES/vorlamix.mo" "vorlamix-sv.mo"
  !insertmacro InstallFile "${LOCALE}/th/LC_MESSAGES/vorlamix.mo" "vorlamix-th.mo"
  !insertmacro InstallFile "${LOCALE}/tr/LC_MESSAGES/vorlamix.mo" "vorlamix-tr.mo"
  !insertmacro InstallFile "${LOCALE}/uk/LC_MESSAGES/vorlamix.mo" "vorlamix-uk.mo"
  !insertmacro InstallFile "${LOCALE}/vi/LC_MESSAGES/vorlamix.mo" "vorlamix-vi.mo"
  !insertmacro InstallFile "${LOCALE}/zh_CN/LC_MESSAGES/vorlamix.mo" "vorlamix-zh_CN.mo"
  !insertmacro InstallFile "${LOCALE}/zh_TW/LC_MESSAGES/vorlamix.mo" "vorlamix-zh_TW.mo"
  FileWrite $9 "uninstall.exe$\r$\n"
  FileClose $9
  Call RemoveFilesNoLongerInstalled
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Vorlamix.lnk" "$INSTDIR\vorlamix.exe" "" "$INSTDIR\vorlamix.exe" 0 \
                 SW_SHOWNORMAL "" "Pick one of your installed Steam games at random and start it"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vorlamix"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorlamix.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only the files the marker lists, each a plain name in this folder: RMDir
; without /r leaves the folder if the user put anything else in it.
Section "Uninstall"
  ClearErrors
  FileOpen $9 "$INSTDIR\${MARKER}" r
  IfErrors listed
next:
  ClearErrors
  FileRead $9 $0
  IfErrors close
  ${TrimNewLines} "$0" $0
  Call un.IsPlainName
  StrCmp $1 1 0 next
  StrCmp $0 "uninstall.exe" next ; removed last, below
  Delete "$INSTDIR\$0"
  Goto next
close:
  FileClose $9
  Delete "$INSTDIR\${MARKER}"
listed:
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The shortcut and the entry belong to the copy installed last: another
  ; copy's (installed since, in another folder) stay, so it can still be
  ; started and uninstalled.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "$INSTDIR" 0 others
  Delete "$SMPROGRAMS\Vorlamix.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
others:
SectionEnd
