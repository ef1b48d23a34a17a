// Reminders of the built program under Xvfb, on a private session bus where
// this test is the notification server: when a reminder comes, what its
// actions do to list.cfg, that a restart repeats none, that one missed while
// the program was stopped comes at the next start, and the way without a
// server.

#include "data/DateTime.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QProcess>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace {

// One Notify call as it arrived. Id is what the server answered, Replaces what the program sent (0
// for a new notification), and AtMs the arrival in milliseconds since the epoch, comparable with
// the value LocalIn() hands back.
struct TCall {
    uint Id;
    uint Replaces;
    QString AppName, Icon, Summary, Body;
    QStringList Actions;
    QVariantMap Hints;
    qint64 AtMs;
};

// The server's side of org.freedesktop.Notifications, keeping every call.
class TNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Grows over the whole run and is not cleared between tests, so the totals checked below add
    // up from one start of the program to the next.
    std::vector<TCall> Calls;
    // Must not start at 0, which in `replaces` means that nothing is replaced.
    uint NextId = 100;

    int CountFor(const QString& summary) const {
        return static_cast<int>(std::count_if(
            Calls.begin(), Calls.end(), [&](const TCall& c) { return c.Summary == summary; }));
    }
    // The pointer leads into Calls and may dangle after the next Notify, so callers that go on
    // waiting copy the call first. Null when there is none.
    const TCall* LastFor(const QString& summary) const {
        for (auto it = Calls.rbegin(); it != Calls.rend(); ++it)
            if (it->Summary == summary)
                return &*it;
        return nullptr;
    }

public slots:
    // Q_SCRIPTABLE is needed on each of these slots: the object is registered with
    // ExportScriptableSlots, which leaves unmarked ones off the bus.
    Q_SCRIPTABLE QStringList GetCapabilities() {
        return {QStringLiteral("actions"), QStringLiteral("body")};
    }
    // Qt derives the D-Bus signature from the parameter types, so they must stay as the
    // notification interface has them, the unnamed timeout at the end included.
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replaces, const QString& icon,
                             const QString& summary, const QString& body,
                             const QStringList& actions, const QVariantMap& hints, int) {
        // A replacement keeps its id, as the notification specification asks: the first call gets
        // 100, and a later one replacing 100 gets 100 again without using up NextId.
        const uint id = replaces ? replaces : NextId++;
        Calls.push_back({id, replaces, appName, icon, summary, body, actions, hints,
                         QDateTime::currentMSecsSinceEpoch()});
        return id;
    }
    Q_SCRIPTABLE void CloseNotification(uint) {}
};

// Local date-time `ms` milliseconds from now, as list.cfg holds it.
double LocalIn(qint64 ms, qint64& epochMs) {
    // `epochMs` gives the caller the same moment in the unit of TCall::AtMs. A negative `ms` gives
    // a time already past.
    epochMs = QDateTime::currentMSecsSinceEpoch() + ms;
    return DateTimeFromUnix(static_cast<std::time_t>(epochMs / 1000),
                            static_cast<int>(epochMs % 1000));
}

// The line has no <remdone>, so where the tests find one later, the program has written it. The
// title goes in unescaped and must not contain tags.
std::string ItemLine(int id, const std::string& title, double deadline) {
    char value[40];
    // The unit is a day, so ten decimals resolve about 0.009 ms; three seconds are just 0.0000347
    // of a day and would be lost with few decimals.
    std::snprintf(value, sizeof value, "%.10f", deadline);
    return "<id>" + std::to_string(id) + "</id><Ttl>" + title +
           "</Ttl><categ>-1</categ><prio>50</prio><prog>0</prog><crt>45000</crt><edt>45000</edt>"
           "<hl>0</hl><deadl>" +
           value + "</deadl><hasdead>1</hasdead><expa>1</expa>\r\n";
}

// Gives the item's whole line without its '\n', or an empty string if the title is not there, in
// which a caller's search then finds nothing.
std::string LineOf(const fs::path& list, const std::string& title) {
    const std::string text = ReadFile(list);
    const size_t at = text.find("<Ttl>" + title + "</Ttl>");
    if (at == std::string::npos)
        return {};
    const size_t start = text.rfind('\n', at) + 1; // npos + 1 is 0
    return text.substr(start, text.find('\n', at) - start);
}

const std::string Settings = "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                             "  FirstTimeRun = False\r\n  AutoRun = False\r\nend\r\n";

} // namespace

// Display, bus and server are set up once and shared by both tests, which run in the order
// written. The second takes the service name off the bus for good, so a test that needs the server
// must stand before it. Each test writes its list while no program is running, then calls Start()
// and Stop().
class TestProgramReminders : public QObject {
    Q_OBJECT

private:
    TTempDir FTmp;
    fs::path FRuntime, FData;
    std::unique_ptr<TXDisplay> FDisplay;
    QProcess FBus;
    QString FAddress;
    TNotificationServer FServer;
    // Numbers the error files, so each start has its own: Output(1) reads that of the first.
    int FStarts = 0;

    std::unique_ptr<TProgram> Start() {
        // The environment points the program at the private display and bus, so its reminders
        // reach FServer and not the notifications of the desktop the test is run on.
        auto program = std::make_unique<TProgram>(
            FRuntime, std::vector<std::string>{"--data-dir", FData.string()},
            FTmp.Path / ("program" + std::to_string(++FStarts) + ".err"),
            std::vector<std::pair<std::string, std::string>>{
                {"QT_QPA_PLATFORM", "xcb"},
                {"DISPLAY", FDisplay->Name},
                {"DBUS_SESSION_BUS_ADDRESS", FAddress.toStdString()}});
        return program;
    }
    // Waits for a clean exit, so what is read from list.cfg afterwards is the program's final
    // state; the caller's pointer is emptied.
    void Stop(std::unique_ptr<TProgram>& program) {
        program->Terminate();
        QCOMPARE(program->Wait(std::chrono::seconds(20)), 0);
        program.reset();
    }
    std::string Output(int start) const {
        return ReadFile(FTmp.Path / ("program" + std::to_string(start) + ".err"));
    }
    // Looks up the connection that initTestCase() opened under this name; it does not open
    // another.
    QDBusConnection Bus() const { return QDBusConnection(QStringLiteral("private")); }

private slots:
    void initTestCase() {
        // A skip in initTestCase() skips all tests of the class.
        if (!HasTool("Xvfb") || !HasTool("dbus-daemon"))
            QSKIP("needs Xvfb and dbus-daemon");
        FDisplay = std::make_unique<TXDisplay>();
        QVERIFY(FDisplay->Ready());
        FRuntime = FTmp.Path / "runtime";
        fs::create_directory(FRuntime);
        // Replaces the rights rather than adding to them, which takes away those of group and
        // others that the umask left.
        fs::permissions(FRuntime, fs::perms::owner_all, fs::perm_options::replace);
        FData = FTmp.Path / "data";
        fs::create_directories(FData);
        // With --nofork the daemon stays the process that FBus holds, so cleanupTestCase() can end
        // it. Its address comes on standard output and is read from there below.
        FBus.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        QVERIFY(FBus.waitForStarted());
        QTRY_VERIFY(FBus.canReadLine());
        FAddress = QString::fromUtf8(FBus.readLine()).trimmed();
        QDBusConnection bus = QDBusConnection::connectToBus(FAddress, QStringLiteral("private"));
        QVERIFY(bus.isConnected());
        // The object is registered before the name is taken, so whoever sees the name on the bus
        // can already call it.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &FServer,
                                   QDBusConnection::ExportScriptableSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("private"));
        // This also runs after initTestCase() has skipped, when the daemon was never started.
        if (FBus.state() != QProcess::NotRunning) {
            FBus.terminate();
            FBus.waitForFinished();
        }
    }

    void remindersComeOnTimeAndTheirActionsAreSaved() {
        WriteFile(FData / "settings.cfg", Settings);
        // One minute: it shows in the label "Snooze 1 min" and in the delay measured below.
        WriteFile(FData / "options.ini", "[Reminders]\nSnooze=1\n");
        qint64 dueMs = 0;
        const double due = LocalIn(3000, dueMs);
        // Deadlines count in days, so "Later" is due a day after the others and must not come; the
        // total of three calls below proves it.
        WriteFile(FData / "list.cfg", ItemLine(0, "Call the plumber", due) +
                                          ItemLine(1, "Water the plants", due) +
                                          ItemLine(2, "Later", due + 1));
        auto program = Start();

        // FServer lives in this thread and answers from its event loop. The QTRY macros keep that
        // loop running while they wait; a plain sleep would leave the Notify calls unanswered.
        QTRY_VERIFY_WITH_TIMEOUT(FServer.CountFor(QStringLiteral("Water the plants")) == 1, 8000);
        QTRY_COMPARE(FServer.CountFor(QStringLiteral("Call the plumber")), 1);
        for (const TCall& call : FServer.Calls) {
            // Up to 50 ms early or a second late is accepted.
            QVERIFY2(call.AtMs >= dueMs - 50 && call.AtMs <= dueMs + 1000,
                     qPrintable(QStringLiteral("%1 ms after its time").arg(call.AtMs - dueMs)));
            QCOMPARE(call.AppName, QStringLiteral("Tickwell"));
            QCOMPARE(call.Icon, QStringLiteral("tickwell"));
            QCOMPARE(call.Replaces, 0u);
            QCOMPARE(call.Hints.value(QStringLiteral("desktop-entry")).toString(),
                     QStringLiteral("tickwell"));
            // 1 is normal urgency and 2 critical; a reminder that comes at its deadline is still
            // normal.
            QCOMPARE(call.Hints.value(QStringLiteral("urgency")).toInt(), 1);
            // The list alternates between an action's key, which comes back in ActionInvoked, and
            // its label.
            QCOMPARE(call.Actions,
                     (QStringList{"default", "Open", "snooze", "Snooze 1 min", "done", "Done"}));
            QVERIFY(call.Body.startsWith(QStringLiteral("Deadline: ")));
        }
        QVERIFY(Output(1).find("reminders are shown as desktop notifications") !=
                std::string::npos);

        // "Done" from the notification: saved as 100 %.
        const TCall plants = *FServer.LastFor(QStringLiteral("Water the plants"));
        QDBusMessage done = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        done << plants.Id << QStringLiteral("done");
        QVERIFY(Bus().send(done));
        // The file is polled while the program runs, so the change must be saved without waiting
        // for the exit.
        QTRY_VERIFY_WITH_TIMEOUT(
            LineOf(FData / "list.cfg", "Water the plants").find("<prog>100</prog>") !=
                std::string::npos,
            20000);
        // "Snooze": the same notification again once the snooze time is up.
        const TCall plumber = *FServer.LastFor(QStringLiteral("Call the plumber"));
        QDBusMessage snooze = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        snooze << plumber.Id << QStringLiteral("snooze");
        // Taken before the signal is sent, so its way to the program counts as part of the delay.
        const qint64 snoozedAt = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(Bus().send(snooze));
        // The limit lies above the 62 seconds accepted below, so a slightly late reminder fails
        // with its measured time and not as a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(FServer.CountFor(QStringLiteral("Call the plumber")) == 2, 70000);
        const TCall again = *FServer.LastFor(QStringLiteral("Call the plumber"));
        QCOMPARE(again.Replaces, plumber.Id);
        QVERIFY2(again.AtMs - snoozedAt >= 59000 && again.AtMs - snoozedAt <= 62000,
                 qPrintable(QString::number(again.AtMs - snoozedAt)));
        QCOMPARE(again.Hints.value(QStringLiteral("urgency")).toInt(), 2); // overdue by now
        // One for the plants and two for the plumber.
        QCOMPARE(FServer.Calls.size(), size_t(3));
        Stop(program);
        QVERIFY(LineOf(FData / "list.cfg", "Call the plumber").find("<remdone>") !=
                std::string::npos);

        // A restart gives none of them again, but one that fell due meanwhile.
        qint64 missedMs = 0;
        const double missed = LocalIn(-60000, missedMs);
        // Appended to what the first run saved, while no program runs: writing the list anew would
        // lose the <remdone> marks that the check for repeats rests on.
        WriteFile(FData / "list.cfg",
                  ReadFile(FData / "list.cfg") + ItemLine(3, "Missed while away", missed));
        program = Start();
        QTRY_VERIFY_WITH_TIMEOUT(FServer.CountFor(QStringLiteral("Missed while away")) == 1, 10000);
        QCOMPARE(FServer.LastFor(QStringLiteral("Missed while away"))
                     ->Hints.value(QStringLiteral("urgency"))
                     .toInt(),
                 2);
        // Gives a wrongly repeated reminder time to arrive before the total is compared: the three
        // from before and the missed one.
        QTest::qWait(1500);
        QCOMPARE(FServer.Calls.size(), size_t(4));
        Stop(program);
    }

    void withoutAServerTheNoteShowsIt() {
        // Gives up the name alone; the bus keeps running, so the program finds a session bus
        // without a notification service.
        QVERIFY(Bus().unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        qint64 dueMs = 0;
        const double due = LocalIn(-1000, dueMs);
        WriteFile(FData / "list.cfg", ItemLine(0, "No server here", due));
        const size_t calls = FServer.Calls.size();
        auto program = Start();
        // Not a fixed number, as the count depends on which tests ran before.
        const int start = FStarts;
        // Waits for the part common to each way of showing reminders, so a wrong choice fails at
        // once in the next check, with the output, and not by running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(Output(start).find("reminders are shown as") != std::string::npos,
                                 10000);
        // No tray on a bare X server: the note's own popup.
        QVERIFY2(Output(start).find("reminders are shown as the note's own popup") !=
                     std::string::npos,
                 Output(start).c_str());
        // The popup is mapped a moment after the line is written (later still
        // on a busy machine).
        QTRY_VERIFY_WITH_TIMEOUT(
            FDisplay->XDoTool("search --onlyvisible --name \"^No server here\""), 10000);
        Stop(program);
        QCOMPARE(FServer.Calls.size(), calls);
        // The popup counts as a reminder given: the item is marked just as after a desktop
        // notification.
        QVERIFY(LineOf(FData / "list.cfg", "No server here").find("<remdone>") !=
                std::string::npos);
    }
};

// This process needs an event loop for D-Bus but no display of its own; the X server is for the
// program it starts.
QTEST_GUILESS_MAIN(TestProgramReminders)
#include "Test_ProgramReminders.moc"
