// `tickwell --list` and `--count` against the files, as a script reads them:
// the JSON parsed by a JSON parser, the files never written.
#include "tests/support/ProgramRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Garden's parent 0 is Home's id, which gives the path "Home > Garden" expected below; -1 marks a
// top-level category. Attic has shw 0, so item 2, filed under it, is left out unless --all is
// given.
const std::string Categories = "<fd>Home</fd><parid>-1</parid><id>0</id><shw>1</shw>\r\n"
                               "<fd>Garden</fd><parid>0</parid><id>1</id><shw>1</shw>\r\n"
                               "<fd>Attic</fd><parid>-1</parid><id>2</id><shw>0</shw>\r\n";
// 46392.5 is 5 January 2027, 12:00; 46000.25 is 9 December 2025, 06:00.
const std::string Items =
    "<id>0</id><Ttl>Caf\xC3\xA9 \\ \"more\" \xE2\x98\x95</Ttl><categ>1</categ><prio>80</prio>"
    "<prog>30</prog><crt>46000.25</crt><edt>46001.25</edt><hl>1</hl><deadl>46392.5</deadl>"
    "<hasdead>1</hasdead><expa>1</expa>\r\n"
    "<id>1</id><Ttl>No deadline \xE6\x97\xA5\xE6\x9C\xAC</Ttl><categ>-1</categ><prio>10</prio>"
    "<prog>0</prog><crt>46000.25</crt><edt>46000.25</edt><hl>0</hl><deadl>46392.5</deadl>"
    "<hasdead>0</hasdead><expa>0</expa>\r\n"
    "<id>2</id><Ttl>In the attic</Ttl><categ>2</categ><prio>50</prio><prog>100</prog>"
    "<crt>46000.25</crt><edt>46000.25</edt><hl>0</hl><deadl>0</deadl><hasdead>0</hasdead>"
    "<expa>1</expa>\r\n";
// The note shows item 1 above item 0.
const std::string Settings = "object TSettings\r\n  FirstTimeRun = False\r\n"
                             "  CurListIDs.Strings = (\r\n    '1'\r\n    '0')\r\nend\r\n";

} // namespace

// Qt Test calls init() before each test function, so each starts from a new folder with the three
// files above and may change it freely. The tests go through Run(), which gives the exit code and
// the output text, or through Json(), which builds on Run() and parses that text. Expected values
// are traced from the constants at the top.
class TestProgramList : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDir> FTmp;
    fs::path FData, FRuntime;

    // Runs tickwell with `args` for the data folder; standard output and error
    // go to `output`.
    int Run(std::vector<std::string> args, std::string& output) {
        // `args` is a copy, so the caller's vector stays as it was and the data folder goes in
        // front of its options.
        args.insert(args.begin(), {"--data-dir", FData.string()});
        const fs::path out = FTmp->Path / "out";
        TProgram program(FRuntime, args, out);
        // The output is read after the program has ended, so the text is complete.
        const int code = program.Wait();
        output = ReadFile(out);
        return code;
    }

    // Failures here come back as an empty array, since QVERIFY and QCOMPARE return without a value
    // and cannot stand in a function that returns one. The callers compare the size with 2 or 3
    // first, so an empty array fails there before an element is looked at.
    QJsonArray Json(std::vector<std::string> args) {
        args.insert(args.end(), {"--format", "json"});
        std::string out;
        if (Run(args, out) != 0)
            return {};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
        // fromJson() gives a null document on a parse error and array() is then empty; the warning
        // keeps the raw output for the log.
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            qWarning("not a JSON array: %s\n%s", qPrintable(error.errorString()), out.c_str());
        return doc.array();
    }

private slots:
    void init() {
        FTmp = std::make_unique<TTempDir>();
        FData = FTmp->Path / "data";
        FRuntime = FTmp->Path / "runtime";
        fs::create_directories(FData);
        fs::create_directories(FRuntime);
        WriteFile(FData / "categories.cfg", Categories);
        WriteFile(FData / "list.cfg", Items);
        WriteFile(FData / "settings.cfg", Settings);
    }

    // Index 0 is item 1 and index 1 is item 0, because CurListIDs in the settings names '1' before
    // '0'. Item 2 is missing here, as its category is hidden.
    void jsonHoldsEveryFieldOfTheFileInTheShownOrder() {
        const QJsonArray shown = Json({"--list"});
        QCOMPARE(shown.size(), 2);
        const QJsonObject first = shown[0].toObject(), second = shown[1].toObject();
        // keys() is sorted, so this checks the exact set of names, not the order in which the
        // program writes them. A new or dropped field fails here.
        QCOMPARE(first.keys(),
                 QStringList({"category", "created", "deadline", "edited", "highlighted", "id",
                              "priority", "progress", "title", "uid"}));
        QCOMPARE(first["id"].toInt(), 1);
        QCOMPARE(first["title"].toString(),
                 QString::fromUtf8("No deadline \xE6\x97\xA5\xE6\x9C\xAC"));
        // A missing key would be Undefined, for which isNull() is false, so these three lines
        // demand an explicit null. The category is null because categ is -1, and the uid because
        // the file has none.
        QVERIFY(first["category"].isNull());
        // The file does hold 46392.5 for this item, but hasdead is 0, and that flag decides.
        QVERIFY(first["deadline"].isNull());
        QVERIFY(first["uid"].isNull());
        QCOMPARE(first["priority"].toInt(), 10);
        QCOMPARE(first["highlighted"].toBool(), false);

        QCOMPARE(second["id"].toInt(), 0);
        QCOMPARE(second["title"].toString(),
                 QString::fromUtf8("Caf\xC3\xA9 \\ \"more\" \xE2\x98\x95"));
        QCOMPARE(second["category"].toString(), QStringLiteral("Home > Garden"));
        QCOMPARE(second["priority"].toInt(), 80);
        QCOMPARE(second["progress"].toInt(), 30);
        QCOMPARE(second["highlighted"].toBool(), true);
        // Local times with the zone's offset: the same moments as in the file.
        const auto moment = [](const QJsonValue& v) {
            return QDateTime::fromString(v.toString(), Qt::ISODate);
        };
        QCOMPARE(moment(second["deadline"]), QDateTime(QDate(2027, 1, 5), QTime(12, 0)));
        QCOMPARE(moment(second["created"]), QDateTime(QDate(2025, 12, 9), QTime(6, 0)));
        // 46001.25 is one day after the 46000.25 of the creation date: 10 December, 06:00.
        QCOMPARE(moment(second["edited"]), QDateTime(QDate(2025, 12, 10), QTime(6, 0)));
        // Comparing moments would accept the same instant written in UTC; the text itself must
        // show the local clock time.
        QVERIFY(second["deadline"].toString().startsWith(QStringLiteral("2027-01-05T12:00:00")));

        // Every item: the hidden category's too, in file order.
        const QJsonArray all = Json({"--list", "--all"});
        QCOMPARE(all.size(), 3);
        // The index equals the id just in file order; the shown order would put id 1 first.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(all[i].toObject()["id"].toInt(), i);
        QCOMPARE(all[2].toObject()["category"].toString(), QStringLiteral("Attic"));
    }

    void filtersCountsAndTextsFollowTheNote() {
        // Items 0 and 1 are shown, which gives 2, and --all adds the Attic item. Without a
        // deadline are item 1 and, with --all, item 2 as well, hence 1 and 2. Item 0 alone is
        // highlighted. With both --list and --count the number alone is printed.
        const std::pair<std::vector<std::string>, std::string> counts[] = {
            {{"--count"}, "2\n"},
            {{"--count", "--all"}, "3\n"},
            {{"--count", "--filter", "no-deadline"}, "1\n"},
            {{"--count", "--all", "--filter", "no-deadline"}, "2\n"},
            {{"--list", "--count", "--filter", "highlighted"}, "1\n"},
            {{"--count", "--filter", "overdue"}, "0\n"},
        };
        std::string out;
        for (const auto& [args, expected] : counts) {
            // A count of 0 is still a success: the exit code is the same as for a match.
            QCOMPARE(Run(args, out), 0);
            QCOMPARE(out, expected);
        }
        QCOMPARE(Run({"--list"}, out), 0);
        // rfind() with position 0 can match at the very start alone, so this is a test for a
        // prefix.
        QVERIFY2(out.rfind("No deadline \xE6\x97\xA5\xE6\x9C\xAC\n", 0) == 0, out.c_str());
        // The two newlines in front require a blank line between the items, and the title must be
        // followed directly by its deadline line.
        QVERIFY2(out.find("\n\nCaf\xC3\xA9 \\ \"more\" \xE2\x98\x95\nDeadline: ") !=
                     std::string::npos,
                 out.c_str());
        QCOMPARE(Run({"--list", "--format", "markdown", "--filter", "no-deadline"}, out), 0);
        QVERIFY2(out.rfind("- [ ] No deadline \xE6\x97\xA5\xE6\x9C\xAC\n", 0) == 0, out.c_str());
        QCOMPARE(Run({"--list", "--all", "--format", "markdown", "--filter", "no-deadline"}, out),
                 0);
        // Item 2 has progress 100, so its box is ticked. It needs --all to appear at all.
        QVERIFY2(out.find("- [x] In the attic\n") != std::string::npos, out.c_str());
    }

    void theFilesAreOnlyRead() {
        // The time is taken before the first run, so that rewriting the file with the same bytes
        // would be noticed too, which comparing the contents cannot do.
        const auto before = fs::last_write_time(FData / "list.cfg");
        std::string out;
        for (const char* format : {"text", "markdown", "json"})
            QCOMPARE(Run({"--list", "--all", "--format", format}, out), 0);
        QCOMPARE(Run({"--count"}, out), 0);
        QCOMPARE(ReadFile(FData / "list.cfg"), Items);
        QCOMPARE(ReadFile(FData / "categories.cfg"), Categories);
        QCOMPARE(ReadFile(FData / "settings.cfg"), Settings);
        QVERIFY(fs::last_write_time(FData / "list.cfg") == before);
        // The three files are those init() wrote; a lock, backup or temporary file left behind
        // would raise the number.
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(FData))
            ++files;
        QCOMPARE(files, 3);
        // A data folder that is not there is not made.
        const fs::path missing = FTmp->Path / "missing";
        // Started directly, since Run() puts FData in front of the options. A missing folder
        // counts as an empty list: code 0 and an empty array.
        TProgram empty(FRuntime, {"--data-dir", missing.string(), "--list", "--format", "json"},
                       FTmp->Path / "empty.out");
        QCOMPARE(empty.Wait(), 0);
        QCOMPARE(ReadFile(FTmp->Path / "empty.out"), std::string("[]\n"));
        QVERIFY(!fs::exists(missing));
    }

    void exportWritesTheFormatTheNameAsksForAndNothingElse() {
        std::string out;
        const fs::path folder = FTmp->Path / "export";
        fs::create_directories(folder);
        QCOMPARE(Run({"--export", (folder / "all.ics").string(), "--all"}, out), 0);
        const std::string ics = ReadFile(folder / "all.ics");
        QVERIFY2(ics.rfind("BEGIN:VCALENDAR\r\n", 0) == 0, ics.c_str());
        // Each search begins one character after the last hit, so the loop moves on and ends at
        // npos. --all makes it three, one for each item in the file.
        size_t todos = 0;
        for (size_t at = ics.find("BEGIN:VTODO"); at != std::string::npos;
             at = ics.find("BEGIN:VTODO", at + 1))
            ++todos;
        QCOMPARE(todos, size_t{3});
        // The category's own name comes first, then its full path; the line must end in CRLF.
        QVERIFY2(ics.find("CATEGORIES:Garden,Home > Garden\r\n") != std::string::npos, ics.c_str());
        QVERIFY2(ics.find("DUE:20270105T") != std::string::npos, ics.c_str());

        // The shown list, in its order; todo.txt by the file's name.
        QCOMPARE(Run({"--export", (folder / "todo.txt").string()}, out), 0);
        // Priority 10 becomes (E) and 80 becomes (B). The date after it is the creation day, 46000
        // being 2025-12-09. Item 1 has neither category nor deadline, so its line ends with the
        // title.
        QCOMPARE(ReadFile(folder / "todo.txt"),
                 std::string("(E) 2025-12-09 No deadline \xE6\x97\xA5\xE6\x9C\xAC\n"
                             "(B) 2025-12-09 Caf\xC3\xA9 \\ \"more\" \xE2\x98\x95 +Garden "
                             "due:2027-01-05\n"));
        QCOMPARE(Run({"--export", (folder / "list.md").string()}, out), 0);
        QVERIFY(ReadFile(folder / "list.md").rfind("- [ ] No deadline", 0) == 0);

        // Bad names and folders: a message and code 2, no file.
        const std::pair<std::string, std::string> refusals[] = {
            {(folder / "list.doc").string(), "cannot tell the format of"},
            {(folder / "nowhere" / "list.ics").string(), "cannot write"},
        };
        for (const auto& [path, reason] : refusals) {
            QCOMPARE(Run({"--export", path}, out), 2);
            QVERIFY2(out.find(reason) != std::string::npos, out.c_str());
        }
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++files;
        QCOMPARE(files, 3);
        QCOMPARE(ReadFile(FData / "list.cfg"), Items);
        QCOMPARE(ReadFile(FData / "categories.cfg"), Categories);
        QCOMPARE(ReadFile(FData / "settings.cfg"), Settings);
    }

    void anUnreadableListIsAnErrorNotAnEmptyList() {
        // Permission bits do not stop root from reading, so the error could not be brought about.
        if (geteuid() == 0)
            QSKIP("root reads any file");
        fs::permissions(FData / "list.cfg", fs::perms::none);
        std::string out;
        // Code 1 is for a list that cannot be read, apart from the 2 of a refused export; a count
        // of 0 would hide the failure from a script.
        QCOMPARE(Run({"--count"}, out), 1);
        QVERIFY2(out.find("tickwell: cannot read ") != std::string::npos, out.c_str());
        fs::permissions(FData / "list.cfg", fs::perms::owner_read | fs::perms::owner_write);
    }
};

// The tests need an application object but no display; tickwell runs as a process of its own. The
// .moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProgramList)
#include "Test_ProgramList.moc"
