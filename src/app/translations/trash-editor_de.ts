<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>NSAlertPanel</name>
    <message>
        <location filename="../../platform/ui/NSAlertPanel.cpp" line="60"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>NSImageView</name>
    <message>
        <location filename="../../platform/ui/NSImageView.cpp" line="224"/>
        <source>Open…</source>
        <translation>Öffnen…</translation>
    </message>
    <message>
        <location filename="../../platform/ui/NSImageView.cpp" line="225"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <location filename="../../platform/ui/NSImageView.cpp" line="226"/>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>QVAccessibility</name>
    <message>
        <location filename="../QVAccessibility.cpp" line="25"/>
        <source>Menus</source>
        <translation>Menüs</translation>
    </message>
    <message>
        <location filename="../QVAccessibility.cpp" line="26"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../QVAccessibility.cpp" line="29"/>
        <source>More Menus</source>
        <translation>Weitere Menüs</translation>
    </message>
</context>
<context>
    <name>QVAlertTexts</name>
    <message>
        <location filename="../QVAlertTexts.cpp" line="41"/>
        <source>%1: the well is empty.</source>
        <translation>%1: Das Feld ist leer.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="43"/>
        <source>%1: the picture is %2 pixels, not %3.</source>
        <translation>%1: Das Bild hat %2 Pixel, nicht %3.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="50"/>
        <source>nothing is there</source>
        <translation>dort ist nichts</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="52"/>
        <source>it is not a folder that can be read</source>
        <translation>es ist kein lesbarer Ordner</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="54"/>
        <source>the icon theme gives no user-trash and user-trash-full pictures</source>
        <translation>das Symbolthema liefert keine Bilder user-trash und user-trash-full</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="57"/>
        <source>the desktop&apos;s icon-theme setting could not be read</source>
        <translation>die Symbolthema-Einstellung der Arbeitsumgebung konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="60"/>
        <source>it holds no readable %1 trashempty@2x.png and trashfull@2x.png</source>
        <translation>er enthält keine lesbaren Dateien trashempty@2x.png und trashfull@2x.png mit %1</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="66"/>
        <source>No Trash pictures could be read from %1: %2.</source>
        <translation>Aus %1 konnten keine Papierkorbbilder gelesen werden: %2.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="74"/>
        <source>No authorisation service (polkit) answered.</source>
        <translation>Kein Autorisierungsdienst (polkit) hat geantwortet.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="76"/>
        <source>An administrator&apos;s password is needed, and no authentication agent is running to ask for it.</source>
        <translation>Ein Administratorpasswort wird benötigt, aber kein Authentifizierungsagent läuft, der danach fragen könnte.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="80"/>
        <source>The administrator rights were refused.</source>
        <translation>Die Administratorrechte wurden verweigert.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="81"/>
        <source>The password dialog was closed.</source>
        <translation>Der Passwortdialog wurde geschlossen.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="83"/>
        <source>The administrator&apos;s password was not given: it was refused, the password dialog was closed, or no authentication agent is running to ask for it.</source>
        <translation>Das Administratorpasswort wurde nicht gegeben: Es wurde abgelehnt, der Passwortdialog wurde geschlossen, oder kein Authentifizierungsagent läuft, der danach fragen könnte.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="92"/>
        <source>To edit the Trash without administrator rights, start &quot;%1&quot; (this desktop) or &quot;%2&quot; from the applications menu.</source>
        <translation>Um den Papierkorb ohne Administratorrechte zu bearbeiten, starten Sie „%1“ (diese Arbeitsumgebung) oder „%2“ aus dem Anwendungsmenü.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="96"/>
        <source>Trash Editor</source>
        <translation>Papierkorb-Editor</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="97"/>
        <source>Trash Editor (Dock stand-in)</source>
        <translation>Papierkorb-Editor (Dock-Nachbildung)</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="110"/>
        <source>Full Trash</source>
        <translation>Voller Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="111"/>
        <source>Empty Trash</source>
        <translation>Leerer Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="114"/>
        <source>Both pictures are %1, but they could not be reduced to %2.</source>
        <translation>Beide Bilder haben %1, konnten aber nicht auf %2 verkleinert werden.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="121"/>
        <source>Could not write %1: %2.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="128"/>
        <source>The pictures could not be encoded as PNG files for %1; nothing was written.</source>
        <translation>Die Bilder konnten nicht als PNG-Dateien für %1 kodiert werden; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="143"/>
        <source>The icon theme %1 was chosen since the Trash was last set, so the new Trash no longer shows. Apply it on top of %1?</source>
        <translation>Seit der Papierkorb zuletzt gesetzt wurde, ist das Symbolthema %1 gewählt worden, daher ist der neue Papierkorb nicht mehr zu sehen. Über %1 anwenden?</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="155"/>
        <source>There are no Trash pictures to write.</source>
        <translation>Es gibt keine Papierkorbbilder zu schreiben.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="24"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="27"/>
        <location filename="../QVAlertTexts.h" line="33"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="29"/>
        <source>There was an error processing your input. You must set both images, and they must be 256x256.</source>
        <translation>Bei der Verarbeitung Ihrer Eingabe ist ein Fehler aufgetreten. Sie müssen beide Bilder angeben, und sie müssen 256x256 groß sein.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="35"/>
        <source>Failed to overwrite resource.</source>
        <translation>Die Ressource konnte nicht überschrieben werden.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="38"/>
        <source>Are you sure?</source>
        <translation>Sind Sie sicher?</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="40"/>
        <source>There is already a backup. Making a new backup will overwrite the old one, so if you have replaced your old Trash icon you will not be able to get it back.</source>
        <translation>Es gibt bereits eine Sicherung. Eine neue Sicherung überschreibt die alte; wenn Sie Ihr altes Papierkorbsymbol ersetzt haben, können Sie es dann nicht mehr zurückholen.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="42"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="43"/>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="46"/>
        <source>Cannot run without admin privileges</source>
        <translation>Ohne Administratorrechte nicht ausführbar</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="48"/>
        <source>This program cannot write over system files without root privilages.</source>
        <translation>Dieses Programm kann Systemdateien ohne Root-Rechte nicht überschreiben.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="65"/>
        <source>This machine has no Dock</source>
        <translation>Dieser Rechner hat kein Dock</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="66"/>
        <source>There is no Dock on this machine (no /System/Library/CoreServices/Dock.app/Contents/Resources), so there is no Dock Trash to change, and nothing was written. To change the Trash of this desktop, open &quot;Trash Editor&quot; from the applications menu; for the Dock stand-in of this project, open &quot;Trash Editor (Dock stand-in)&quot;.</source>
        <translation>Dieser Rechner hat kein Dock (kein /System/Library/CoreServices/Dock.app/Contents/Resources), also gibt es keinen Papierkorb des Docks zu ändern, und nichts wurde geschrieben. Um den Papierkorb dieses Desktops zu ändern, öffnen Sie „Papierkorb-Editor“ im Anwendungsmenü; für die Dock-Nachbildung dieses Projekts öffnen Sie „Papierkorb-Editor (Dock-Nachbildung)“.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="77"/>
        <source>The icon theme has changed</source>
        <translation>Das Symbolthema hat sich geändert</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="79"/>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="80"/>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
</context>
<context>
    <name>QVMainWindow</name>
    <message>
        <location filename="../QVMainWindow.ui" line="6"/>
        <location filename="../QVTranslations.cpp" line="60"/>
        <source>Trash Editor</source>
        <translation>Papierkorb-Editor</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="28"/>
        <source>The Dock&apos;s Trash</source>
        <translation>Der Papierkorb des Docks</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="34"/>
        <location filename="../QVMainWindow.ui" line="57"/>
        <source>Current Trash</source>
        <translation>Aktueller Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="44"/>
        <location filename="../QVMainWindow.ui" line="67"/>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="54"/>
        <source>The empty Trash that the Dock shows now</source>
        <translation>Der leere Papierkorb, den das Dock jetzt zeigt</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="64"/>
        <source>The empty Trash kept in the backup</source>
        <translation>Der leere Papierkorb aus der Sicherung</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="74"/>
        <source>Make &amp;Backup</source>
        <translation>Sicherung &amp;anlegen</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="77"/>
        <source>Copy the Dock&apos;s Trash pictures into the backup, replacing the old backup</source>
        <translation>Die Papierkorbbilder des Docks in die Sicherung kopieren und die alte Sicherung ersetzen</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="84"/>
        <source>&amp;Restore Backup</source>
        <translation>Sicherung &amp;wiederherstellen</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="87"/>
        <source>Put the backup&apos;s Trash pictures back into the Dock</source>
        <translation>Die Papierkorbbilder der Sicherung zurück in das Dock legen</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="97"/>
        <source>New Trash (256 × 256 pictures)</source>
        <translation>Neuer Papierkorb (Bilder mit 256 × 256)</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="103"/>
        <source>Full Trash</source>
        <translation>Voller Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="113"/>
        <source>Empty Trash</source>
        <translation>Leerer Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="126"/>
        <source>A 256 × 256 picture of the full Trash: drop or paste one here, or open one with a double-click, Enter or the context menu; Delete empties it</source>
        <translation>Ein Bild des vollen Papierkorbs mit 256 × 256: hier ablegen oder einfügen, oder mit Doppelklick, Eingabetaste oder Kontextmenü öffnen; Entf leert das Feld</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="129"/>
        <source>New full Trash</source>
        <translation>Neuer voller Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="139"/>
        <source>A 256 × 256 picture of the empty Trash: drop or paste one here, or open one with a double-click, Enter or the context menu; Delete empties it</source>
        <translation>Ein Bild des leeren Papierkorbs mit 256 × 256: hier ablegen oder einfügen, oder mit Doppelklick, Eingabetaste oder Kontextmenü öffnen; Entf leert das Feld</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="142"/>
        <source>New empty Trash</source>
        <translation>Neuer leerer Papierkorb</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="152"/>
        <source>Size of the new full Trash</source>
        <translation>Größe des neuen vollen Papierkorbs</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="162"/>
        <source>Size of the new empty Trash</source>
        <translation>Größe des neuen leeren Papierkorbs</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="169"/>
        <source>&amp;Default Pictures</source>
        <translation>Standard&amp;bilder</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="172"/>
        <source>Put the editor&apos;s own Trash pictures into the two wells above</source>
        <translation>Die eigenen Papierkorbbilder des Editors in die beiden Felder oben legen</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="179"/>
        <source>&amp;Set New Trash</source>
        <translation>Neuen Papierkorb &amp;setzen</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="182"/>
        <source>Write the two pictures into the Dock and restart it</source>
        <translation>Die beiden Bilder in das Dock schreiben und es neu starten</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="222"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="231"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="241"/>
        <source>Open &amp;Full Trash…</source>
        <translation>&amp;Vollen Papierkorb öffnen…</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="244"/>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="249"/>
        <source>Open &amp;Empty Trash…</source>
        <translation>&amp;Leeren Papierkorb öffnen…</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="252"/>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="257"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="260"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="265"/>
        <source>&amp;About Trash Editor</source>
        <translation>&amp;Über Papierkorb-Editor</translation>
    </message>
</context>
<context>
    <name>QVStatusTexts</name>
    <message>
        <location filename="../QVStatusTexts.cpp" line="19"/>
        <source>New Trash set: %1.</source>
        <translation>Neuer Papierkorb gesetzt: %1.</translation>
    </message>
    <message>
        <location filename="../QVStatusTexts.cpp" line="24"/>
        <source>Backup restored: %1.</source>
        <translation>Sicherung wiederhergestellt: %1.</translation>
    </message>
    <message>
        <location filename="../QVStatusTexts.cpp" line="29"/>
        <source>Backup made: %1.</source>
        <translation>Sicherung angelegt: %1.</translation>
    </message>
    <message>
        <location filename="../QVStatusTexts.cpp" line="34"/>
        <source>No backup was made in %1. %2</source>
        <translation>In %1 wurde keine Sicherung angelegt. %2</translation>
    </message>
</context>
<context>
    <name>QVWindowTexts</name>
    <message>
        <location filename="../QVWindowTexts.cpp" line="24"/>
        <source>Drop, paste or open the %1 picture
%2 pixels</source>
        <translation>Bild des %1 ablegen, einfügen oder öffnen
%2 Pixel</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="30"/>
        <source>No picture – must be %1</source>
        <translation>Kein Bild – muss %1 sein</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="31"/>
        <source>%1 – fits</source>
        <translation>%1 – passt</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="32"/>
        <source>%1 – must be %2</source>
        <translation>%1 – muss %2 sein</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="37"/>
        <source>empty</source>
        <translation>leer</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="38"/>
        <source>%1 picture</source>
        <translation>Bild mit %1</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="48"/>
        <source>The clipboard holds no picture; %1 keeps its picture.</source>
        <translation>Die Zwischenablage enthält kein Bild; %1 behält sein Bild.</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="53"/>
        <source>That is not a PNG, JPEG, TIFF or WebP picture; %1 keeps its picture.</source>
        <translation>Das ist kein PNG-, JPEG-, TIFF- oder WebP-Bild; %1 behält sein Bild.</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="58"/>
        <source>%1 is not a PNG, JPEG, TIFF or WebP picture; %2 keeps its picture.</source>
        <translation>%1 ist kein PNG-, JPEG-, TIFF- oder WebP-Bild; %2 behält sein Bild.</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="63"/>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="68"/>
        <source>full Trash</source>
        <translation>vollen Papierkorbs</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="73"/>
        <source>empty Trash</source>
        <translation>leeren Papierkorbs</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="78"/>
        <source>Pictures (PNG, JPEG, TIFF, WebP)</source>
        <translation>Bilder (PNG, JPEG, TIFF, WebP)</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="85"/>
        <source>This desktop&apos;s Trash</source>
        <translation>Der Papierkorb dieser Arbeitsumgebung</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="91"/>
        <source>About Trash Editor</source>
        <translation>Über Papierkorb-Editor</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="96"/>
        <source>Trash Editor %1

Replaces the pictures the Dock shows for its Trash.</source>
        <translation>Papierkorb-Editor %1

Ersetzt die Bilder, die das Dock für seinen Papierkorb zeigt.</translation>
    </message>
</context>
</TS>
