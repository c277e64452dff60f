<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZimbrelPassDialog</name>
    <message>
        <source> Zimbrel Passwords</source>
        <translation> Zimbrel Passwörter</translation>
    </message>
    <message>
        <source>Password type</source>
        <translation>Passworttyp</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholbar</translation>
    </message>
    <message>
        <source>&amp;Generate</source>
        <translation>&amp;Generieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Press Enter for random key</source>
        <translation>Für ein zufälliges Schlüsselwort die Eingabetaste drücken</translation>
    </message>
    <message>
        <source>&amp;Date</source>
        <translation>&amp;Datum</translation>
    </message>
    <message>
        <source>&amp;Keyword</source>
        <translation>&amp;Schlüsselwort</translation>
    </message>
    <message>
        <source>Password options</source>
        <translation>Passwortoptionen</translation>
    </message>
    <message>
        <source>&amp;Length:</source>
        <translation>&amp;Länge:</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Buchstaben</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Ziffern</translation>
    </message>
    <message>
        <source>Special</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>&amp;Num.</source>
        <translation>&amp;Anzahl</translation>
    </message>
    <message>
        <source>&amp;Pattern</source>
        <translation>&amp;Muster</translation>
    </message>
    <message>
        <source>&amp;Exclude</source>
        <translation>A&amp;usschließen</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>lower case</source>
        <translation>klein</translation>
    </message>
    <message>
        <source>UPPER case</source>
        <translation>GROSS</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>About Zimbrel Passwords...</source>
        <translation>Über Zimbrel Passwörter...</translation>
    </message>
</context>
<context>
    <name>ZimbrelPass</name>
    <message>
        <source>Pattern for password. Syntax:&lt;br&gt;&lt;b&gt;a&lt;/b&gt; - lower case letter;&lt;br&gt;&lt;b&gt;A&lt;/b&gt; - uppper case letter;&lt;br&gt;&lt;b&gt;1&lt;/b&gt; - digit;&lt;br&gt;&lt;b&gt;@&lt;/b&gt; - special symbol.&lt;br&gt;&lt;i&gt;Example&lt;/i&gt;: &lt;b&gt;aa11AA@1a&lt;/b&gt; = &lt;b&gt;rm42LT;6c&lt;/b&gt;&lt;br&gt;&lt;i&gt;&lt;u&gt;When used, options above not working.&lt;/u&gt;&lt;/i&gt;</source>
        <translation>Muster für das Passwort. Syntax:&lt;br&gt;&lt;b&gt;a&lt;/b&gt; - Kleinbuchstabe;&lt;br&gt;&lt;b&gt;A&lt;/b&gt; - Großbuchstabe;&lt;br&gt;&lt;b&gt;1&lt;/b&gt; - Ziffer;&lt;br&gt;&lt;b&gt;@&lt;/b&gt; - Sonderzeichen.&lt;br&gt;&lt;i&gt;Beispiel&lt;/i&gt;: &lt;b&gt;aa11AA@1a&lt;/b&gt; = &lt;b&gt;rm42LT;6c&lt;/b&gt;&lt;br&gt;&lt;i&gt;&lt;u&gt;Ist ein Muster gesetzt, gelten die Optionen darüber nicht.&lt;/u&gt;&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Symbols, that &lt;b&gt;must not&lt;/b&gt; present in generated password&lt;br&gt;(usually symbols which easy mistake with other)</source>
        <translation>Zeichen, die im erzeugten Passwort &lt;b&gt;nicht&lt;/b&gt; vorkommen dürfen&lt;br&gt;(meist Zeichen, die leicht mit anderen zu verwechseln sind)</translation>
    </message>
    <message>
        <source>Generate random password</source>
        <translation>Zufälliges Passwort erzeugen</translation>
    </message>
    <message>
        <source>Generate repeatable password, which depend from selected date and keyword</source>
        <translation>Wiederholbares Passwort erzeugen, das vom gewählten Datum und Schlüsselwort abhängt</translation>
    </message>
    <message>
        <source>Length of password</source>
        <translation>Länge des Passworts</translation>
    </message>
    <message>
        <source>How many passwords will be generated</source>
        <translation>Wie viele Passwörter erzeugt werden</translation>
    </message>
    <message>
        <source>No lower-case letters are left after the exclusions.</source>
        <translation>Nach den Ausschlüssen bleiben keine Kleinbuchstaben übrig.</translation>
    </message>
    <message>
        <source>No upper-case letters are left after the exclusions.</source>
        <translation>Nach den Ausschlüssen bleiben keine Großbuchstaben übrig.</translation>
    </message>
    <message>
        <source>No digits are left after the exclusions.</source>
        <translation>Nach den Ausschlüssen bleiben keine Ziffern übrig.</translation>
    </message>
    <message>
        <source>No special symbols are left after the exclusions.</source>
        <translation>Nach den Ausschlüssen bleiben keine Sonderzeichen übrig.</translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Password strength</source>
        <translation>Passwortstärke</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Copy to clipboard
Cleared after %1 seconds unless something else was copied meanwhile</source>
        <translation>In die Zwischenablage kopieren
Wird nach %1 Sekunden geleert, wenn bis dahin nichts anderes kopiert wurde</translation>
    </message>
    <message>
        <source>No strength figure: no kind of symbol is chosen.</source>
        <translation>Keine Stärkeangabe: Es ist keine Zeichenart gewählt.</translation>
    </message>
    <message>
        <source>No strength figure: %1</source>
        <translation>Keine Stärkeangabe: %1</translation>
    </message>
    <message>
        <source>Repeat mode: at most %1 bits. Anyone who knows the date and these settings can try every password.</source>
        <translation>Wiederholbar: höchstens %1 Bit. Wer das Datum und diese Einstellungen kennt, kann jedes Passwort durchprobieren.</translation>
    </message>
    <message>
        <source>Strength of these settings: %1 bits</source>
        <translation>Stärke dieser Einstellungen: %1 Bit</translation>
    </message>
    <message>
        <source>Picks a preset for the options; it measures nothing itself. %1</source>
        <translation>Wählt eine Voreinstellung für die Optionen; selbst misst der Regler nichts. %1</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>imbrel passwords</source>
        <translation>imbrel Passwörter</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Write email</source>
        <translation>E-Mail schreiben</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Visit site</source>
        <translation>Webseite besuchen</translation>
    </message>
    <message>
        <source>Zimbrel passwords</source>
        <translation>Zimbrel Passwörter</translation>
    </message>
</context>
<context>
    <name>PasswordListDialog</name>
    <message>
        <source>Password List</source>
        <translation>Passwortliste</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Copy all passwords to clipboard</source>
        <translation>Alle Passwörter in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>C&amp;opy all</source>
        <translation>Alle k&amp;opieren</translation>
    </message>
    <message>
        <source>Click for copy password to clipboard</source>
        <translation>Klicken, um das Passwort in die Zwischenablage zu kopieren</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Passwörter</translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>Generating Passwords</source>
        <translation>Passwörter werden erzeugt</translation>
    </message>
    <message>
        <source>Generating %1 passwords…</source>
        <translation>%1 Passwörter werden erzeugt …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
