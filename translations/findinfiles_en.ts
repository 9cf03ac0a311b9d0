<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The source texts are English already; this gives their counts English
     plurals ("1 line", "2 lines"). Only texts with %n are listed. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Gui::Orba::FifJob</name>
    <message numerus="yes">
        <source>Found %n line(s)</source>
        <translation>
            <numerusform>Found %n line</numerusform>
            <numerusform>Found %n lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> in %n file(s)</source>
        <translation>
            <numerusform> in %n file</numerusform>
            <numerusform> in %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> out of %n file(s)</source>
        <translation>
            <numerusform> out of %n file</numerusform>
            <numerusform> out of %n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Gui::Orba::FifHitsView</name>
    <message numerus="yes">
        <source>%n line(s) found</source>
        <translation>
            <numerusform>%n line found</numerusform>
            <numerusform>%n lines found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> in %n file(s)</source>
        <translation>
            <numerusform> in %n file</numerusform>
            <numerusform> in %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) or folder(s) could not be read</source>
        <translation>
            <numerusform>%n file or folder could not be read</numerusform>
            <numerusform>%n files or folders could not be read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The search has paused at %n line(s). Go on?</source>
        <translation>
            <numerusform>The search has paused at %n line. Go on?</numerusform>
            <numerusform>The search has paused at %n lines. Go on?</numerusform>
        </translation>
    </message>
</context>
</TS>
