// The built user manual, read back with chmlib itself: the topics the program
// opens are there, and every link and picture of every page is inside it.
#include <chm_lib.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtTest>

namespace {

// The manual is looked for in the folder of the program binary, so it has to be built there and
// not beside this test.
QString ManualPath() {
    return QFileInfo(QStringLiteral(TICKWELL_BIN)).absolutePath() + "/manual.chm";
}

// Every stored file of the manual with its content, by path ("/index.htm").
QMap<QString, QByteArray> ReadManual(const QString& path) {
    // An empty map is the only sign of failure: it comes back when the file does not open and when
    // a stored file does not read whole.
    QMap<QString, QByteArray> files;
    chmFile* chm = chm_open(QFile::encodeName(path).constData());
    if (!chm)
        return files;
    // chmlib takes a plain C function pointer, so the lambda below can capture nothing and gets
    // the map and the flag through this struct.
    struct TContext {
        QMap<QString, QByteArray>* Files;
        bool Failed;
    } context{&files, false};
    chm_enumerate(
        chm, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
        [](chmFile* h, chmUnitInfo* info, void* c) -> int {
            auto* context = static_cast<TContext*>(c);
            QByteArray data(static_cast<qsizetype>(info->length), '\0');
            // A short read counts as a failure. An empty file skips the read and is stored with
            // empty content.
            if (info->length > 0 &&
                chm_retrieve_object(h, info, reinterpret_cast<unsigned char*>(data.data()), 0,
                                    static_cast<LONGINT64>(info->length)) !=
                    static_cast<LONGINT64>(info->length))
                context->Failed = true;
            context->Files->insert(QString::fromUtf8(info->path), data);
            // Goes on even after a failed read; the flag is looked at once the archive is closed.
            return CHM_ENUMERATOR_CONTINUE;
        },
        &context);
    chm_close(chm);
    // A partly read manual would show up later as misleading missing links, so nothing of it is
    // kept.
    if (context.Failed)
        files.clear();
    return files;
}

bool IsPage(const QString& path) {
    return path.endsWith(".htm") || path.endsWith(".html");
}

// The link targets of a page: href and src attributes, and the pages that a
// table of contents names.
QStringList LinksOf(const QString& text) {
    QStringList links;
    // Group 1 holds a double-quoted value, group 2 a single-quoted one; a value without quotes is
    // not found.
    static const QRegularExpression attribute(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re",
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression local(
        R"re(<param\s+name\s*=\s*"Local"\s+value\s*=\s*"([^"]*)")re",
        QRegularExpression::CaseInsensitiveOption);
    for (const auto* pattern : {&attribute, &local}) {
        for (auto it = pattern->globalMatch(text); it.hasNext();) {
            QRegularExpressionMatch match = it.next();
            // A group that took no part is null, while href="" gives an empty but non-null group
            // 1, so the test is for null and not for empty.
            links << (match.captured(1).isNull() ? match.captured(2) : match.captured(1));
        }
    }
    return links;
}

bool HasAnchor(const QString& page, const QString& name) {
    // The name is escaped, so a dot in it matches only a dot. Upper and lower case count as equal
    // here, unlike in page paths.
    QRegularExpression anchor(QStringLiteral(R"re(\b(?:name|id)\s*=\s*["']%1["'])re")
                                  .arg(QRegularExpression::escape(name)),
                              QRegularExpression::CaseInsensitiveOption);
    return anchor.match(page).hasMatch();
}

} // namespace

// initTestCase reads the manual once and the tests share the map; when it fails, Qt Test runs none
// of them.
class TestManual : public QObject {
    Q_OBJECT

    QMap<QString, QByteArray> FFiles;

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(ManualPath()), "the build makes manual.chm beside the program");
        FFiles = ReadManual(ManualPath());
        QVERIFY2(!FFiles.isEmpty(), "chmlib opens and reads the manual");
    }

    void HoldsTheTopicsTheProgramOpens() {
        for (const char* topic : {"/index.htm", "/settings.htm", "/manageitems.htm"})
            QVERIFY2(FFiles.contains(topic), topic);
    }

    void EveryLinkAndPictureIsInsideTheManual() {
        int checked = 0;
        QStringList broken;
        for (auto file = FFiles.cbegin(); file != FFiles.cend(); ++file) {
            if (!IsPage(file.key()) && !file.key().endsWith(".hhc"))
                continue;
            // The base makes links resolve to the form of the map's keys: in "/a/b.htm",
            // "../c.htm#x" gives the path "/c.htm" and the fragment "x".
            const QUrl base(QStringLiteral("chm:") + file.key());
            for (const QString& link : LinksOf(QString::fromUtf8(file.value()))) {
                QUrl url(link);
                if (url.scheme() == "https" || url.scheme() == "mailto") {
                    // An https link passes by its host; a mailto link has no host and passes by
                    // its path.
                    if (url.host() != "tickwell.example.org" &&
                        url.path() != "support@tickwell.example.org")
                        broken << file.key() + ": " + link + " (not our address)";
                    continue;
                }
                ++checked;
                // Plain http ends up here too, since only https and mailto are let through above.
                if (!url.scheme().isEmpty() || link.startsWith('/')) {
                    broken << file.key() + ": " + link + " (must be relative)";
                    continue;
                }
                QUrl target = base.resolved(url);
                QString path = target.path();
                // Exact spelling: a viewer on a case-sensitive system would miss it.
                if (!FFiles.contains(path)) {
                    broken << file.key() + ": " + link + " (missing)";
                    continue;
                }
                // A bare "#x" resolves to the page itself. The path is known to be in the map by
                // now, so operator[] adds no entry during the walk.
                if (target.hasFragment() &&
                    !HasAnchor(QString::fromUtf8(FFiles[path]), target.fragment()))
                    broken << file.key() + ": " + link + " (no such anchor)";
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
        // Guards against patterns that find nothing, which would leave the broken list empty as
        // well.
        QVERIFY(checked > 50);
    }

    void TheContentsReachEveryPage() {
        QString contents;
        for (auto file = FFiles.cbegin(); file != FFiles.cend(); ++file)
            if (file.key().endsWith(".hhc"))
                contents = file.key();
        QVERIFY2(!contents.isEmpty(), "the manual holds its table of contents");
        // Fragments drop out with path(), so an entry for "settings.htm#x" lists "/settings.htm".
        QSet<QString> listed;
        for (const QString& link : LinksOf(QString::fromUtf8(FFiles[contents])))
            listed << QUrl(QStringLiteral("chm:/")).resolved(QUrl(link)).path();
        for (auto file = FFiles.cbegin(); file != FFiles.cend(); ++file)
            if (IsPage(file.key()))
                QVERIFY2(listed.contains(file.key()), qPrintable(file.key()));
    }

    void EveryPageHasATitle() {
        // At least one character other than white space is required, so an empty or blank title
        // fails.
        static const QRegularExpression title(R"re(<title>\s*\S[^<]*</title>)re",
                                              QRegularExpression::CaseInsensitiveOption);
        int pages = 0;
        for (auto file = FFiles.cbegin(); file != FFiles.cend(); ++file) {
            if (!IsPage(file.key()))
                continue;
            ++pages;
            QVERIFY2(title.match(QString::fromUtf8(file.value())).hasMatch(),
                     qPrintable(file.key()));
        }
        // Without a minimum, a manual in which no page is recognised would pass.
        QVERIFY(pages >= 9);
    }
};

QTEST_GUILESS_MAIN(TestManual)
#include "Test_Manual.moc"
