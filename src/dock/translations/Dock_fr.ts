<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>DockMenu</name>
    <message>
        <source>Open Trash Editor</source>
        <translation>Ouvrir l’éditeur de corbeille</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>There is no session request FIFO at %1.</source>
        <translation>Il n’y a pas de FIFO de requêtes de session à %1.</translation>
    </message>
    <message>
        <source>%1 is not a FIFO.</source>
        <translation>%1 n’est pas une FIFO.</translation>
    </message>
    <message>
        <source>%1 belongs to another user.</source>
        <translation>%1 appartient à un autre utilisateur.</translation>
    </message>
    <message>
        <source>No session reads %1.</source>
        <translation>Aucune session ne lit %1.</translation>
    </message>
    <message>
        <source>The session does not take requests at the moment.</source>
        <translation>La session ne prend pas de requêtes pour le moment.</translation>
    </message>
    <message>
        <source>%1 cannot be written to.</source>
        <translation>Impossible d’écrire dans %1.</translation>
    </message>
    <message>
        <source>There is no Trash editor at %1.</source>
        <translation>Il n’y a pas d’éditeur de corbeille à %1.</translation>
    </message>
    <message>
        <source>%1 cannot be started: %2.</source>
        <translation>%1 ne peut pas être lancé : %2.</translation>
    </message>
    <message>
        <source>The Trash editor could not be opened.</source>
        <translation>L’éditeur de corbeille n’a pas pu être ouvert.</translation>
    </message>
</context>
</TS>
