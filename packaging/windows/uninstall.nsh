; The shared table beside the game goes with it. Each player's own table in %APPDATA%\Vantrel
; stays, unless the player answers Yes when asked or the uninstaller runs with /REMOVESCORES
; (a silent uninstall, /S, asks nothing and keeps it).
!include FileFunc.nsh
Delete "$INSTDIR\assets\scores.txt"
Delete "$INSTDIR\assets\scores.txt.*"
${GetParameters} $R0
ClearErrors
${GetOptions} $R0 "/REMOVESCORES" $R1
IfErrors 0 vantrel_remove_scores
IfSilent vantrel_keep_scores
MessageBox MB_YESNO|MB_DEFBUTTON2 "Remove your Vantrel high scores too?" IDYES vantrel_remove_scores
Goto vantrel_keep_scores
vantrel_remove_scores:
; From the environment: $APPDATA would be all users' folder in an uninstaller for all users,
; and changing that would send the removal of the Start-menu entry to the wrong menu.
ReadEnvStr $R2 APPDATA
StrCmp $R2 "" vantrel_keep_scores
RMDir /r "$R2\Vantrel"
vantrel_keep_scores:
