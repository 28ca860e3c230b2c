<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>NSAlertPanel</name>
    <message>
        <location filename="../../platform/ui/NSAlertPanel.cpp" line="60"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>NSImageView</name>
    <message>
        <location filename="../../platform/ui/NSImageView.cpp" line="224"/>
        <source>Open…</source>
        <translation>Ouvrir…</translation>
    </message>
    <message>
        <location filename="../../platform/ui/NSImageView.cpp" line="225"/>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <location filename="../../platform/ui/NSImageView.cpp" line="226"/>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
</context>
<context>
    <name>QVAccessibility</name>
    <message>
        <location filename="../QVAccessibility.cpp" line="25"/>
        <source>Menus</source>
        <translation>Menus</translation>
    </message>
    <message>
        <location filename="../QVAccessibility.cpp" line="26"/>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <location filename="../QVAccessibility.cpp" line="29"/>
        <source>More Menus</source>
        <translation>Autres menus</translation>
    </message>
</context>
<context>
    <name>QVAlertTexts</name>
    <message>
        <location filename="../QVAlertTexts.cpp" line="41"/>
        <source>%1: the well is empty.</source>
        <translation>%1 : l’emplacement est vide.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="43"/>
        <source>%1: the picture is %2 pixels, not %3.</source>
        <translation>%1 : l’image fait %2 pixels, et non %3.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="50"/>
        <source>nothing is there</source>
        <translation>il n’y a rien</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="52"/>
        <source>it is not a folder that can be read</source>
        <translation>ce n’est pas un dossier lisible</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="54"/>
        <source>the icon theme gives no user-trash and user-trash-full pictures</source>
        <translation>le thème d’icônes ne fournit pas d’images user-trash et user-trash-full</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="57"/>
        <source>the desktop&apos;s icon-theme setting could not be read</source>
        <translation>le réglage du thème d’icônes du bureau n’a pas pu être lu</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="60"/>
        <source>it holds no readable %1 trashempty@2x.png and trashfull@2x.png</source>
        <translation>il ne contient pas de fichiers trashempty@2x.png et trashfull@2x.png lisibles de %1</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="66"/>
        <source>No Trash pictures could be read from %1: %2.</source>
        <translation>Aucune image de corbeille n’a pu être lue dans %1&#xa0;: %2.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="74"/>
        <source>No authorisation service (polkit) answered.</source>
        <translation>Aucun service d’autorisation (polkit) n’a répondu.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="76"/>
        <source>An administrator&apos;s password is needed, and no authentication agent is running to ask for it.</source>
        <translation>Le mot de passe d’un administrateur est nécessaire, et aucun agent d’authentification ne tourne pour le demander.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="80"/>
        <source>The administrator rights were refused.</source>
        <translation>Les droits d’administrateur ont été refusés.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="81"/>
        <source>The password dialog was closed.</source>
        <translation>La fenêtre du mot de passe a été fermée.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="83"/>
        <source>The administrator&apos;s password was not given: it was refused, the password dialog was closed, or no authentication agent is running to ask for it.</source>
        <translation>Le mot de passe d’administrateur n’a pas été donné : il a été refusé, la fenêtre du mot de passe a été fermée, ou aucun agent d’authentification ne tourne pour le demander.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="92"/>
        <source>To edit the Trash without administrator rights, start &quot;%1&quot; (this desktop) or &quot;%2&quot; from the applications menu.</source>
        <translation>Pour modifier la corbeille sans droits d’administrateur, lancez «&#xa0;%1&#xa0;» (ce bureau) ou «&#xa0;%2&#xa0;» depuis le menu des applications.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="96"/>
        <source>Trash Editor</source>
        <translation>Éditeur de corbeille</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="97"/>
        <source>Trash Editor (Dock stand-in)</source>
        <translation>Éditeur de corbeille (Dock de substitution)</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="110"/>
        <source>Full Trash</source>
        <translation>Corbeille pleine</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="111"/>
        <source>Empty Trash</source>
        <translation>Corbeille vide</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="114"/>
        <source>Both pictures are %1, but they could not be reduced to %2.</source>
        <translation>Les deux images font %1, mais elles n’ont pas pu être réduites à %2.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="121"/>
        <source>Could not write %1: %2.</source>
        <translation>Impossible d’écrire %1&#xa0;: %2.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="128"/>
        <source>The pictures could not be encoded as PNG files for %1; nothing was written.</source>
        <translation>Les images n’ont pas pu être encodées en fichiers PNG pour %1&#xa0;; rien n’a été écrit.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="143"/>
        <source>The icon theme %1 was chosen since the Trash was last set, so the new Trash no longer shows. Apply it on top of %1?</source>
        <translation>Le thème d’icônes %1 a été choisi depuis que la corbeille a été définie, la nouvelle corbeille ne s’affiche donc plus. L’appliquer par-dessus %1&#xa0;?</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.cpp" line="155"/>
        <source>There are no Trash pictures to write.</source>
        <translation>Il n’y a aucune image de corbeille à écrire.</translation>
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
        <translation>Erreur</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="29"/>
        <source>There was an error processing your input. You must set both images, and they must be 256x256.</source>
        <translation>Une erreur s’est produite lors du traitement de votre saisie. Vous devez fournir les deux images, et elles doivent faire 256x256.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="35"/>
        <source>Failed to overwrite resource.</source>
        <translation>Impossible de remplacer la ressource.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="38"/>
        <source>Are you sure?</source>
        <translation>Êtes-vous sûr&#xa0;?</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="40"/>
        <source>There is already a backup. Making a new backup will overwrite the old one, so if you have replaced your old Trash icon you will not be able to get it back.</source>
        <translation>Une sauvegarde existe déjà. En faire une nouvelle remplacera l’ancienne&#xa0;; si vous avez remplacé votre ancienne icône de corbeille, vous ne pourrez plus la récupérer.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="42"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="43"/>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="46"/>
        <source>Cannot run without admin privileges</source>
        <translation>Impossible de fonctionner sans droits d’administrateur</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="48"/>
        <source>This program cannot write over system files without root privilages.</source>
        <translation>Ce programme ne peut pas remplacer des fichiers système sans les droits root.</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="65"/>
        <source>This machine has no Dock</source>
        <translation>Cette machine n’a pas de Dock</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="66"/>
        <source>There is no Dock on this machine (no /System/Library/CoreServices/Dock.app/Contents/Resources), so there is no Dock Trash to change, and nothing was written. To change the Trash of this desktop, open &quot;Trash Editor&quot; from the applications menu; for the Dock stand-in of this project, open &quot;Trash Editor (Dock stand-in)&quot;.</source>
        <translation>Cette machine n’a pas de Dock (pas de /System/Library/CoreServices/Dock.app/Contents/Resources) : il n’y a donc pas de corbeille du Dock à changer, et rien n’a été écrit. Pour changer la corbeille de ce bureau, ouvrez « Éditeur de corbeille » depuis le menu des applications ; pour le Dock de substitution de ce projet, ouvrez « Éditeur de corbeille (Dock de substitution) ».</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="77"/>
        <source>The icon theme has changed</source>
        <translation>Le thème d’icônes a changé</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="79"/>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <location filename="../QVAlertTexts.h" line="80"/>
        <source>Not Now</source>
        <translation>Pas maintenant</translation>
    </message>
</context>
<context>
    <name>QVMainWindow</name>
    <message>
        <location filename="../QVMainWindow.ui" line="6"/>
        <location filename="../QVTranslations.cpp" line="60"/>
        <source>Trash Editor</source>
        <translation>Éditeur de corbeille</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="28"/>
        <source>The Dock&apos;s Trash</source>
        <translation>La corbeille du Dock</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="34"/>
        <location filename="../QVMainWindow.ui" line="57"/>
        <source>Current Trash</source>
        <translation>Corbeille actuelle</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="44"/>
        <location filename="../QVMainWindow.ui" line="67"/>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="54"/>
        <source>The empty Trash that the Dock shows now</source>
        <translation>La corbeille vide que le Dock affiche maintenant</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="64"/>
        <source>The empty Trash kept in the backup</source>
        <translation>La corbeille vide conservée dans la sauvegarde</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="74"/>
        <source>Make &amp;Backup</source>
        <translation>Faire une &amp;sauvegarde</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="77"/>
        <source>Copy the Dock&apos;s Trash pictures into the backup, replacing the old backup</source>
        <translation>Copier les images de corbeille du Dock dans la sauvegarde, en remplaçant l’ancienne</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="84"/>
        <source>&amp;Restore Backup</source>
        <translation>&amp;Restaurer la sauvegarde</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="87"/>
        <source>Put the backup&apos;s Trash pictures back into the Dock</source>
        <translation>Remettre les images de corbeille de la sauvegarde dans le Dock</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="97"/>
        <source>New Trash (256 × 256 pictures)</source>
        <translation>Nouvelle corbeille (images de 256 × 256)</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="103"/>
        <source>Full Trash</source>
        <translation>Corbeille pleine</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="113"/>
        <source>Empty Trash</source>
        <translation>Corbeille vide</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="126"/>
        <source>A 256 × 256 picture of the full Trash: drop or paste one here, or open one with a double-click, Enter or the context menu; Delete empties it</source>
        <translation>Une image de 256 × 256 de la corbeille pleine&#xa0;: déposez-la ou collez-la ici, ou ouvrez-la par un double-clic, Entrée ou le menu contextuel&#xa0;; Suppr vide l’emplacement</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="129"/>
        <source>New full Trash</source>
        <translation>Nouvelle corbeille pleine</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="139"/>
        <source>A 256 × 256 picture of the empty Trash: drop or paste one here, or open one with a double-click, Enter or the context menu; Delete empties it</source>
        <translation>Une image de 256 × 256 de la corbeille vide&#xa0;: déposez-la ou collez-la ici, ou ouvrez-la par un double-clic, Entrée ou le menu contextuel&#xa0;; Suppr vide l’emplacement</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="142"/>
        <source>New empty Trash</source>
        <translation>Nouvelle corbeille vide</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="152"/>
        <source>Size of the new full Trash</source>
        <translation>Taille de la nouvelle corbeille pleine</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="162"/>
        <source>Size of the new empty Trash</source>
        <translation>Taille de la nouvelle corbeille vide</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="169"/>
        <source>&amp;Default Pictures</source>
        <translation>Images par &amp;défaut</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="172"/>
        <source>Put the editor&apos;s own Trash pictures into the two wells above</source>
        <translation>Mettre les images de corbeille de l’éditeur dans les deux emplacements ci-dessus</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="179"/>
        <source>&amp;Set New Trash</source>
        <translation>Définir la nouvelle &amp;corbeille</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="182"/>
        <source>Write the two pictures into the Dock and restart it</source>
        <translation>Écrire les deux images dans le Dock et le redémarrer</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="222"/>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="231"/>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="241"/>
        <source>Open &amp;Full Trash…</source>
        <translation>Ouvrir la corbeille &amp;pleine…</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="244"/>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="249"/>
        <source>Open &amp;Empty Trash…</source>
        <translation>Ouvrir la corbeille &amp;vide…</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="252"/>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="257"/>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="260"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../QVMainWindow.ui" line="265"/>
        <source>&amp;About Trash Editor</source>
        <translation>À &amp;propos de l’Éditeur de corbeille</translation>
    </message>
</context>
<context>
    <name>QVStatusTexts</name>
    <message>
        <location filename="../QVStatusTexts.cpp" line="19"/>
        <source>New Trash set: %1.</source>
        <translation>Nouvelle corbeille définie&#xa0;: %1.</translation>
    </message>
    <message>
        <location filename="../QVStatusTexts.cpp" line="24"/>
        <source>Backup restored: %1.</source>
        <translation>Sauvegarde restaurée&#xa0;: %1.</translation>
    </message>
    <message>
        <location filename="../QVStatusTexts.cpp" line="29"/>
        <source>Backup made: %1.</source>
        <translation>Sauvegarde effectuée&#xa0;: %1.</translation>
    </message>
    <message>
        <location filename="../QVStatusTexts.cpp" line="34"/>
        <source>No backup was made in %1. %2</source>
        <translation>Aucune sauvegarde n’a été faite dans %1. %2</translation>
    </message>
</context>
<context>
    <name>QVWindowTexts</name>
    <message>
        <location filename="../QVWindowTexts.cpp" line="24"/>
        <source>Drop, paste or open the %1 picture
%2 pixels</source>
        <translation>Déposez, collez ou ouvrez l’image de la %1
%2 pixels</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="30"/>
        <source>No picture – must be %1</source>
        <translation>Aucune image – doit faire %1</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="31"/>
        <source>%1 – fits</source>
        <translation>%1 – convient</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="32"/>
        <source>%1 – must be %2</source>
        <translation>%1 – doit faire %2</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="37"/>
        <source>empty</source>
        <translation>vide</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="38"/>
        <source>%1 picture</source>
        <translation>image de %1</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="48"/>
        <source>The clipboard holds no picture; %1 keeps its picture.</source>
        <translation>Le presse-papiers ne contient pas d’image&#xa0;; %1 garde son image.</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="53"/>
        <source>That is not a PNG, JPEG, TIFF or WebP picture; %1 keeps its picture.</source>
        <translation>Ce n’est pas une image PNG, JPEG, TIFF ou WebP&#xa0;; %1 garde son image.</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="58"/>
        <source>%1 is not a PNG, JPEG, TIFF or WebP picture; %2 keeps its picture.</source>
        <translation>%1 n’est pas une image PNG, JPEG, TIFF ou WebP&#xa0;; %2 garde son image.</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="63"/>
        <source>Open %1</source>
        <translation>Ouvrir %1</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="68"/>
        <source>full Trash</source>
        <translation>corbeille pleine</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="73"/>
        <source>empty Trash</source>
        <translation>corbeille vide</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="78"/>
        <source>Pictures (PNG, JPEG, TIFF, WebP)</source>
        <translation>Images (PNG, JPEG, TIFF, WebP)</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="85"/>
        <source>This desktop&apos;s Trash</source>
        <translation>La corbeille de ce bureau</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="91"/>
        <source>About Trash Editor</source>
        <translation>À propos de l’Éditeur de corbeille</translation>
    </message>
    <message>
        <location filename="../QVWindowTexts.cpp" line="96"/>
        <source>Trash Editor %1

Replaces the pictures the Dock shows for its Trash.</source>
        <translation>Éditeur de corbeille %1

Remplace les images que le Dock affiche pour sa corbeille.</translation>
    </message>
</context>
</TS>
