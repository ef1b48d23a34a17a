#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct chmFile;
class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// Opens the user manual at a topic. A request is the manual's path followed
// directly by the topic, as in "/opt/tickwell/manual.chm::/index.htm".
class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    virtual void ShowTopic(const std::string& request) = 0;
};

// The viewer that OpenHelpTopic hands its requests to: Services().Help, or
// the manual window.
IHelpViewer& HelpViewer();

// Where the manual of a program in `programDir` ("/usr/bin/") may be, in the
// order they are tried: beside the program (its build folder, an unpacked
// copy), then in ../share/tickwell/ (an installed program).
std::vector<std::string> ManualPlaces(const std::string& programDir);
// The first of those places that holds the file; the first place when none does.
std::string FindManual(const std::string& programDir);

// A request split at its last "::" into the file and the topic inside it
// ("/index.htm"); the topic is empty when the request names only the file.
struct THelpRequest {
    std::string File;
    std::string Topic;
};
THelpRequest SplitHelpRequest(const std::string& request);

// A compiled help file, read with chmlib.
class TChmFile {
public:
    explicit TChmFile(const QString& path);
    ~TChmFile();
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;

    bool IsOpen() const { return FHandle != nullptr; }
    // The object at an absolute path inside the file, such as "/index.htm";
    // nothing when it is absent or cannot be read in full.
    std::optional<QByteArray> Read(const QString& path) const;
    // Every stored file (not folders or the file's own bookkeeping), by path.
    QStringList Files() const;
    // From the file's own description; empty when it does not say.
    QString ContentsFile() const { return FContentsFile; }
    QString DefaultTopic() const { return FDefaultTopic; }
    QString Title() const { return FTitle; }

private:
    void ReadSystemInfo();

    ::chmFile* FHandle = nullptr;
    QString FContentsFile, FDefaultTopic, FTitle;
};

// One entry of the manual's table of contents.
struct THelpContentsEntry {
    QString Name;
    QString Local; // page inside the file, possibly with "#anchor"; may be empty
    std::vector<THelpContentsEntry> Children;
};
// Reads a table of contents (.hhc: nested lists of sitemap objects). Lenient:
// tags in any case, stray or missing closing tags.
std::vector<THelpContentsEntry> ParseHelpContents(const QByteArray& hhc);

// Shows pages from a help file: links and pictures are read from inside the
// file; web and mail links are handed to `openExternal`.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    THelpBrowser(std::function<void(const QUrl&)> openExternal, QWidget* parent = nullptr);
    void SetFile(const TChmFile* file) { FFile = file; }
    // The address of a page inside the file, "chm:/index.htm".
    static QUrl PageUrl(const QString& pathInFile);
    QVariant loadResource(int type, const QUrl& name) override;
    bool ShowsMissingPage() const { return FMissingPage; }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    std::function<void(const QUrl&)> FOpenExternal;
    const TChmFile* FFile = nullptr;
    QUrl FPageBase; // the page being shown, against which its pictures resolve
    bool FMissingPage = false;
};

// The manual's window: the table of contents beside the page.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(std::function<void(const QUrl&)> openExternal, QWidget* parent = nullptr);
    ~THelpWindow() override;

    // Opens (or keeps) the file and shows the topic, or the start page when
    // the topic is empty; shows a message when the file cannot be read.
    void ShowRequest(const QString& file, const QString& topic);

    THelpBrowser* Browser() const { return FBrowser; }
    QTreeWidget* Contents() const { return FContents; }
    // The page shown, as its path inside the file ("/settings.htm"); empty
    // while a message is shown instead.
    QString CurrentPage() const;
    // True while the window shows a message instead of a page.
    bool ShowsMessage() const;

private:
    void OpenFile(const QString& file);
    void ShowMessage(const QString& html);
    void FillContents(const std::vector<THelpContentsEntry>& entries, QTreeWidgetItem* parent);
    void SelectContentsEntry(const QUrl& url);
    void GoHome();

    std::unique_ptr<TChmFile> FFile;
    QString FFilePath;
    QDateTime FFileTime;
    qint64 FFileSize = -1;
    bool FShowsFileMessage = false;
    QSplitter* FSplitter = nullptr;
    QTreeWidget* FContents = nullptr;
    THelpBrowser* FBrowser = nullptr;
    QAction* FBack = nullptr;
    QAction* FForward = nullptr;
};

// The viewer of the running program: one manual window at a time, created at
// the first request; a later request shows its topic there and raises it.
class TQtHelpViewer : public IHelpViewer {
public:
    // `openExternal` opens web and mail links; by default the desktop's
    // browser and mail program (QDesktopServices).
    explicit TQtHelpViewer(std::function<void(const QUrl&)> openExternal = {});
    ~TQtHelpViewer() override;
    void ShowTopic(const std::string& request) override;
    // The open window; null before the first request and after it was closed.
    THelpWindow* Window() const { return FWindow.data(); }

private:
    std::function<void(const QUrl&)> FOpenExternal;
    QPointer<THelpWindow> FWindow;
};
