// SPDX-License-Identifier: MIT
// The German catalogue: every entry translated, and each translation keeps what the program
// fills in or acts on: the placeholders %1..%n, the keyboard accelerator, the plural forms.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message element of the catalogue, filled in piece by piece while the reader passes its
// children.
struct Message
{
    QString context;
    QString source;
    // One text for a plain entry, one per numerusform element for a plural entry.
    QStringList translations;
    bool plural = false;
    bool unfinished = false;
    bool obsolete = false;
};

// Reads the catalogue in one pass. `error` is written only on failure, so the caller hands in an
// empty string and tests it first: after a parse error the messages read up to there are still
// returned.
QVector<Message> readCatalogue(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QVector<Message> messages;
    QString context;
    // Reused for each message: reset at the start tag, appended at the end tag.
    Message m;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        // The source and the translations are children of the message, so it is complete only
        // here.
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages << m;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // Refers to the reader's own data, so each branch compares the name before it reads on.
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            // Stays in force for all messages up to the next name element.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            m = Message();
            m.context = context;
            m.plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            m.unfinished = type == QLatin1String("unfinished");
            // "vanished" marks an entry gone from the sources just as "obsolete" does, so both
            // count alike.
            m.obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            // The translation of a plural entry has numerusform children, on which
            // readElementText() would raise an error. Their texts are collected by the branch
            // below.
            if (!m.plural)
                m.translations << xml.readElementText();
        } else if (name == QLatin1String("numerusform")) {
            m.translations << xml.readElementText();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// A set, because a translation may reorder or repeat the placeholders. "%1 of %L2 (%n)" gives %1,
// %2 and %n.
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("%(?:L?\\d+|n)"));
    QSet<QString> found;
    // The L only asks for localized digits, so %L1 and %1 count as the same placeholder.
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured().remove(QLatin1Char('L')));
    return found;
}

// The letter after a single '&' (a doubled one is a literal ampersand), or a null character.
QChar accelerator(const QString& text)
{
    // Stops one short of the end, since a trailing '&' has no letter after it. In "A && &B" the
    // doubled pair is skipped and the result is B.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            // Together with the loop's own step this passes both ampersands, so the second is not
            // taken for the start of an accelerator.
            ++i;
            continue;
        }
        // An ampersand before a space, as in "A & B", marks no key.
        if (!text.at(i + 1).isSpace())
            return text.at(i + 1);
    }
    return QChar();
}

} // namespace

// translation() runs once for each row that translation_data() makes, one row per catalogue entry;
// the menu test reads the catalogue again for itself.
class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void acceleratorsOfAMenuDiffer();
};

void CatalogueTest::translation_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("translations");
    QTest::addColumn<bool>("plural");
    QTest::addColumn<bool>("unfinished");
    QTest::addColumn<bool>("obsolete");
    QString error;
    const QVector<Message> messages = readCatalogue(QStringLiteral(ZORVAN_CATALOGUE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A file that parses but holds few or no messages would otherwise leave hardly a row to test
    // and still pass.
    QVERIFY(messages.size() > 100);
    for (const Message& m : messages) {
        // The tag only names the row in the test's output, so the source is cut to 60 characters.
        const QString tag = m.context + QLatin1String(": ") + m.source.left(60);
        QTest::newRow(tag.toUtf8().constData()) << m.source << m.translations << m.plural << m.unfinished
                                                << m.obsolete;
    }
}

void CatalogueTest::translation()
{
    QFETCH(QString, source);
    QFETCH(QStringList, translations);
    QFETCH(bool, plural);
    QFETCH(bool, unfinished);
    QFETCH(bool, obsolete);
    QVERIFY2(!unfinished, "the entry is not translated yet");
    QVERIFY2(!obsolete, "the entry is no longer in the sources");
    // German has two plural forms: one, and everything else.
    QCOMPARE(translations.size(), plural ? 2 : 1);
    for (const QString& translation : qAsConst(translations)) {
        QVERIFY2(!translation.trimmed().isEmpty(), "empty translation");
        // Holds for each plural form on its own: if the source has %n, the form for one needs it
        // as well.
        QCOMPARE(placeholders(translation), placeholders(source));
        // Only the presence of an accelerator has to agree, not the letter: "&File" may become
        // "&Datei".
        QCOMPARE(accelerator(translation).isNull(), accelerator(source).isNull());
        QCOMPARE(translation.endsWith(QLatin1Char('\n')), source.endsWith(QLatin1Char('\n')));
        // The number of '|' characters must agree too, though their positions are not compared.
        QCOMPARE(translation.count(QLatin1Char('|')), source.count(QLatin1Char('|')));
    }
}

// Entries of one menu of the studio's main window use different accelerator letters, in German
// as in English; a clash makes the key pick the first of them only.
void CatalogueTest::acceleratorsOfAMenuDiffer()
{
    QString error;
    const QVector<Message> messages = readCatalogue(QStringLiteral(ZORVAN_CATALOGUE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Maps the source text to its German text; of a plural entry only the first form is kept.
    QHash<QString, QString> german;
    for (const Message& m : messages) {
        if (m.context == QLatin1String("Studio::MainWindow") && !m.translations.isEmpty())
            german.insert(m.source, m.translations.first());
    }
    // Each inner list is one group whose keys must differ. The strings are looked up as catalogue
    // sources, so they must match them exactly, with the ampersand and the "…" character.
    const QList<QStringList> menus = {
        {QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"), QStringLiteral("&Help")},
        {QStringLiteral("&New"), QStringLiteral("&Open…"), QStringLiteral("Open &Recent"), QStringLiteral("&Save"),
         QStringLiteral("Save &As…"), QStringLiteral("&Export Picture…"), QStringLiteral("&Copy Picture"),
         QStringLiteral("&Quit")},
        {QStringLiteral("&Undo"), QStringLiteral("&Redo"), QStringLiteral("&Remove Plot")},
        {QStringLiteral("&Grid"), QStringLiteral("Ticks in Multiples of &π"), QStringLiteral("&Angle Unit"),
         QStringLiteral("3D Plot &Style"), QStringLiteral("&Reset View"), QStringLiteral("Show &Gallery")},
        {QStringLiteral("&Show Grid"), QStringLiteral("&Automatic"), QStringLiteral("S&quares"),
         QStringLiteral("&Polar"), QStringLiteral("&Crosses"), QStringLiteral("&Horizontal Lines"),
         QStringLiteral("&Vertical Lines")},
        {QStringLiteral("&Radians"), QStringLiteral("&Degrees"), QStringLiteral("&Gradians")},
        {QStringLiteral("&Points"), QStringLiteral("&Lines"), QStringLiteral("&Solid")},
        {QStringLiteral("&Formula Language"), QStringLiteral("&About Zorvan Studio")},
    };
    for (const QStringList& menu : menus) {
        // Starts empty for each menu, as the same letter may serve in different menus.
        QHash<QChar, QString> used;
        for (const QString& source : menu) {
            // A text without a catalogue entry is passed over, so a caption renamed in the program
            // has to be renamed in the lists above to stay checked.
            if (!german.contains(source))
                continue;
            const QString text = german.value(source);
            // Lower case makes "&A" and "&a" clash. A text without an accelerator gives the null
            // character, so two of those in one menu count as a clash too.
            const QChar key = accelerator(text).toLower();
            QVERIFY2(!used.contains(key), qPrintable(QStringLiteral("\"%1\" and \"%2\" share the key %3")
                                                         .arg(used.value(key), text, key)));
            used.insert(key, text);
        }
    }
}

// Only files and strings are involved, so a core application without a display is enough.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
