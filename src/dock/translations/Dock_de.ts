<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DockMenu</name>
    <message>
        <source>Open Trash Editor</source>
        <translation>Papierkorb-Editor öffnen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>There is no session request FIFO at %1.</source>
        <translation>Unter %1 gibt es keine Anfrage-FIFO der Sitzung.</translation>
    </message>
    <message>
        <source>%1 is not a FIFO.</source>
        <translation>%1 ist keine FIFO.</translation>
    </message>
    <message>
        <source>%1 belongs to another user.</source>
        <translation>%1 gehört einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>No session reads %1.</source>
        <translation>Keine Sitzung liest %1.</translation>
    </message>
    <message>
        <source>The session does not take requests at the moment.</source>
        <translation>Die Sitzung nimmt gerade keine Anfragen an.</translation>
    </message>
    <message>
        <source>%1 cannot be written to.</source>
        <translation>In %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>There is no Trash editor at %1.</source>
        <translation>Unter %1 gibt es keinen Papierkorb-Editor.</translation>
    </message>
    <message>
        <source>%1 cannot be started: %2.</source>
        <translation>%1 kann nicht gestartet werden: %2.</translation>
    </message>
    <message>
        <source>The Trash editor could not be opened.</source>
        <translation>Der Papierkorb-Editor konnte nicht geöffnet werden.</translation>
    </message>
</context>
</TS>
