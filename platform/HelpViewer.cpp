/*
 * Shows the user manual, a CHM file, in a window with a contents tree and a page view. ShowTopic
 * splits the request, creates the window if there is none and calls ShowRequest, which opens the
 * file again when it has changed and then sets the page's address. The browser asks loadResource
 * for the page and its pictures, and these are read from the open TChmFile. The window owns that
 * file and the browser only points to it, so the pointer must be cleared before the file goes.
 */
#include "platform/HelpViewer.h"
#include "platform/Services.h"

#include <chm_lib.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#ifndef TICKWELL_MANUAL_FROM_BINDIR
// Relative to the program's folder; the build may define another path.
#define TICKWELL_MANUAL_FROM_BINDIR "../share/tickwell"
#endif

namespace {

// A damaged file can claim any length for an object; nothing in a manual
// comes near this.
constexpr quint64 MaxObjectSize = 64ull * 1024 * 1024;

// Pages have addresses such as chm:/settings.htm, and this scheme is how loadResource and
// doSetSource tell them from places outside the file.
const QString PageScheme = QStringLiteral("chm");

QString DefaultTitle() {
    return QStringLiteral("Tickwell User Manual");
}

// --- reading the table of contents ---------------------------------------

QString DecodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
        // The longest numeric forms, such as &#1114111; with its semicolon 9 places on, still fit.
        // The limit keeps a bare & in running text from being joined to a semicolon far behind it.
        if (semi < 0 || semi - i > 10) {
            out += text[i];
            continue;
        }
        QString name = text.mid(i + 1, semi - i - 1);
        QString replacement;
        if (name == QLatin1String("amp"))
            replacement = QStringLiteral("&");
        else if (name == QLatin1String("lt"))
            replacement = QStringLiteral("<");
        else if (name == QLatin1String("gt"))
            replacement = QStringLiteral(">");
        else if (name == QLatin1String("quot"))
            replacement = QStringLiteral("\"");
        else if (name == QLatin1String("apos"))
            replacement = QStringLiteral("'");
        else if (name == QLatin1String("nbsp"))
            replacement = QString(QChar(0xA0));
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // &#x41; and &#65; both give 65, the letter A.
            uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                            ? name.mid(2).toUInt(&ok, 16)
                            : name.mid(1).toUInt(&ok, 10);
            // Zero and numbers beyond the last Unicode code point are refused, which leaves the
            // replacement null.
            if (ok && code > 0 && code <= 0x10FFFF) {
                char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        }
        // An unknown entity stays as written: the & is copied here and the following rounds copy
        // the rest.
        if (replacement.isNull()) {
            out += text[i];
            continue;
        }
        out += replacement;
        // The loop's increment then steps past the semicolon. The replacement itself is not
        // scanned again, so &amp;lt; becomes &lt; and not a bare bracket.
        i = semi;
    }
    return out;
}

struct TTag {
    QString Name;                                        // lower case, "/ul" for a closing tag
    std::vector<std::pair<QString, QString>> Attributes; // names in lower case
    // Compares exactly, so `name` has to be in lower case. The first of several equal attributes
    // counts, and a missing one gives a null string, which callers treat like an empty one.
    QString Attribute(const char* name) const {
        for (const auto& [key, value] : Attributes)
            if (key == QLatin1String(name))
                return value;
        return {};
    }
};

// The tag whose text starts after a '<' at `pos`; moves `pos` past its '>'.
TTag ReadTag(const QString& text, qsizetype& pos) {
    // Each scan below checks for the end of the text, so a tag that is cut off gives what was read
    // so far and leaves `pos` at the end.
    TTag tag;
    qsizetype n = text.size();
    auto skipSpace = [&] {
        while (pos < n && text[pos].isSpace())
            ++pos;
    };
    qsizetype start = pos;
    while (pos < n && !text[pos].isSpace() && text[pos] != QLatin1Char('>'))
        ++pos;
    tag.Name = text.mid(start, pos - start).toLower();
    // Drops the slash of a self-closing tag written without a space, so "br/" is read as "br".
    if (tag.Name.endsWith(QLatin1Char('/')))
        tag.Name.chop(1);
    // Each round moves `pos` on: a stray = gives an empty key but is itself consumed, so malformed
    // text cannot hold the loop.
    while (pos < n) {
        skipSpace();
        if (pos >= n)
            break;
        if (text[pos] == QLatin1Char('>')) {
            ++pos;
            break;
        }
        start = pos;
        while (pos < n && !text[pos].isSpace() && text[pos] != QLatin1Char('=') &&
               text[pos] != QLatin1Char('>'))
            ++pos;
        QString key = text.mid(start, pos - start).toLower();
        skipSpace();
        QString value;
        if (pos < n && text[pos] == QLatin1Char('=')) {
            ++pos;
            skipSpace();
            if (pos < n && (text[pos] == QLatin1Char('"') || text[pos] == QLatin1Char('\''))) {
                QChar quote = text[pos++];
                start = pos;
                // Within quotes a > or a space is part of the value. A quote that is not closed
                // takes the rest of the text.
                while (pos < n && text[pos] != quote)
                    ++pos;
                value = text.mid(start, pos - start);
                if (pos < n)
                    ++pos;
            } else {
                start = pos;
                while (pos < n && !text[pos].isSpace() && text[pos] != QLatin1Char('>'))
                    ++pos;
                value = text.mid(start, pos - start);
            }
        }
        // The lone slash before the end of a self-closing tag is no attribute. Entities are
        // decoded only now, when the value's ends are known, so an &quot; inside it cannot end it
        // early.
        if (!key.isEmpty() && key != QLatin1String("/"))
            tag.Attributes.emplace_back(key, DecodeEntities(value));
    }
    return tag;
}

// The address of a contents entry inside the file ("settings.htm#misc" and
// "/settings.htm#misc" alike; an entry that names its file first keeps the
// part after "::").
QUrl ContentsEntryUrl(const QString& local) {
    QString path = local;
    if (qsizetype at = path.lastIndexOf(QLatin1String("::")); at >= 0)
        path = path.mid(at + 2);
    return THelpBrowser::PageUrl(path);
}

QString MessagePage(const QString& heading, const QString& body) {
    // Both parts go in with one arg call, so a %2 inside the heading would not be taken for the
    // body's place. The body is HTML, so file names have to be escaped before they come here.
    return QStringLiteral("<html><body><h2>%1</h2>%2</body></html>").arg(heading, body);
}

// When neither place holds the manual, the program asks for the one beside
// itself (FindManual); the message names the installed place too.
QString MissingManualPage(const QString& file) {
    QFileInfo info(file);
    QStringList places{file};
    // Only this name is one that ManualPlaces builds. The last place in its list is the installed
    // one, worked out from the folder of `file`.
    if (info.fileName() == QLatin1String("manual.chm"))
        places << QFile::decodeName(
            ManualPlaces(QFile::encodeName(info.path() + QLatin1Char('/')).toStdString())
                .back()
                .c_str());
    QString body;
    if (places.size() > 1)
        body = QCoreApplication::translate("THelpWindow",
                                           "<p>Tickwell could not find its user manual, neither "
                                           "beside the program, the file <b>%1</b>, nor where an "
                                           "installed Tickwell keeps it, the file <b>%2</b>.</p>")
                   .arg(places[0].toHtmlEscaped(), places[1].toHtmlEscaped());
    else
        body = QCoreApplication::translate(
                   "THelpWindow",
                   "<p>Tickwell could not find its user manual, the file <b>%1</b>.</p>")
                   .arg(file.toHtmlEscaped());
    body += QCoreApplication::translate("THelpWindow",
                                        "<p>Installing Tickwell again puts it back.</p>");
    return MessagePage(QCoreApplication::translate("THelpWindow", "The user manual is missing"),
                       body);
}

} // namespace

// --- choosing the viewer ---------------------------------------------------

IHelpViewer& HelpViewer() {
    // Asked on each call, so an installed viewer takes over even after the standard one was made.
    if (IHelpViewer* installed = Services().Help)
        return *installed;
    // Lives until the process ends; its window goes when the event loop does.
    static TQtHelpViewer* standard = new TQtHelpViewer;
    return *standard;
}

THelpRequest SplitHelpRequest(const std::string& request) {
    // Split after the file's ".chm" where there is one, so that a folder name
    // holding "::" stays part of the file.
    std::string lower = request;
    // Changes ASCII letters only, byte for byte, so the length stays the same and a position found
    // in `lower` is valid in `request`.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // In "/a::b/manual.chm::misc.htm" the match is at 12 and the cut at 16, which gives the file
    // "/a::b/manual.chm" and the topic "misc.htm".
    std::size_t at = lower.rfind(".chm::");
    if (at != std::string::npos)
        at += 4;
    else
        at = request.rfind("::");
    // Without a separator the whole request is the file; ShowRequest turns the empty topic into
    // the start page.
    if (at == std::string::npos)
        return {request, {}};
    return {request.substr(0, at), request.substr(at + 2)};
}

// --- the help file -----------------------------------------------------------

TChmFile::TChmFile(const QString& path) {
    // chmlib would block on a pipe and fail obscurely on a folder.
    if (!QFileInfo(path).isFile())
        return;
    // The handle stays null when chmlib cannot open the file, and Read and Files then give
    // nothing.
    FHandle = chm_open(QFile::encodeName(path).constData());
    if (FHandle)
        ReadSystemInfo();
}

TChmFile::~TChmFile() {
    if (FHandle)
        chm_close(FHandle);
}

// Gives nullopt for an object that is missing, too long or not fully readable. An empty object
// gives an empty array instead, so a caller can tell an empty page from a missing one.
std::optional<QByteArray> TChmFile::Read(const QString& path) const {
    if (!FHandle || path.isEmpty())
        return std::nullopt;
    chmUnitInfo info{};
    if (chm_resolve_object(FHandle, path.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The length comes from the file itself, so it is tested before that much memory is allocated.
    if (info.length > MaxObjectSize)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return data;
    LONGINT64 got =
        chm_retrieve_object(FHandle, &info, reinterpret_cast<unsigned char*>(data.data()), 0,
                            static_cast<LONGINT64>(info.length));
    // The array was not initialised, so after a short read its tail would hold arbitrary bytes.
    if (got != static_cast<LONGINT64>(info.length))
        return std::nullopt;
    return data;
}

QStringList TChmFile::Files() const {
    QStringList files;
    if (!FHandle)
        return files;
    // chmlib takes a plain C callback, so the lambda captures nothing and reaches the list through
    // the context pointer. The flags leave out folders and internal objects such as "#SYSTEM".
    chm_enumerate(
        FHandle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
        [](chmFile*, chmUnitInfo* info, void* context) -> int {
            static_cast<QStringList*>(context)->append(QString::fromUtf8(info->path));
            return CHM_ENUMERATOR_CONTINUE;
        },
        &files);
    return files;
}

void TChmFile::ReadSystemInfo() {
    // "#SYSTEM": a version number, then records of a 16-bit code, a 16-bit
    // length and that many bytes (0: contents file, 2: start page, 3: title).
    if (std::optional<QByteArray> system = Read(QStringLiteral("/#SYSTEM"))) {
        const QByteArray& data = *system;
        // Reads the low byte first: the bytes 02 01 give 0x0102, or 258. The cast to unsigned char
        // keeps a byte of 0x80 or more from being sign-extended into the upper bits. The caller
        // makes sure that at + 1 is inside the data.
        auto word = [&](qsizetype at) {
            return static_cast<unsigned>(static_cast<unsigned char>(data[at])) |
                   static_cast<unsigned>(static_cast<unsigned char>(data[at + 1])) << 8;
        };
        // The records start behind the four bytes of the version number.
        qsizetype pos = 4;
        while (pos + 4 <= data.size()) {
            unsigned code = word(pos);
            qsizetype length = word(pos + 2);
            pos += 4;
            // A record that claims more bytes than are left ends the reading; the values found
            // before it are kept.
            if (pos + length > data.size())
                break;
            QByteArray value = data.mid(pos, length);
            // The text ends at its first zero byte, and what follows inside the record is not part
            // of it.
            if (qsizetype nul = value.indexOf('\0'); nul >= 0)
                value.truncate(nul);
            QString text = QString::fromUtf8(value).trimmed();
            if (code == 0)
                FContentsFile = text;
            else if (code == 2)
                FDefaultTopic = text;
            else if (code == 3)
                FTitle = text;
            // Moves on by the stated length, not by that of the shortened text, to land on the
            // next record.
            pos += length;
        }
    }
    if (FContentsFile.isEmpty())
        for (const QString& file : Files())
            if (file.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                // The first match in the file's own order is taken. A listed path starts with a
                // slash, while a name from "#SYSTEM" may not; OpenFile passes either through
                // PageUrl before it reads.
                FContentsFile = file;
                break;
            }
}

// --- the table of contents ---------------------------------------------------

std::vector<THelpContentsEntry> ParseHelpContents(const QByteArray& hhc) {
    // One pass over the tags builds the tree: a "ul" opens a list, a sitemap object starts an
    // entry, its params fill it and the closing object tag stores it. Text between the tags is
    // ignored.
    std::vector<THelpContentsEntry> root;
    const QString text = QString::fromUtf8(hhc);
    // The lists being filled, outermost first. A vector is only appended to
    // while it is the innermost, so the pointers to the ones around it hold.
    std::vector<std::vector<THelpContentsEntry>*> lists{&root};
    int listDepth = 0;
    std::optional<THelpContentsEntry> entry;
    qsizetype pos = 0;
    while ((pos = text.indexOf(QLatin1Char('<'), pos)) >= 0) {
        ++pos;
        // Comments are skipped whole so that tags inside them make no entries. One that is not
        // closed ends the parsing with what was found so far.
        if (text.mid(pos, 3) == QLatin1String("!--")) {
            qsizetype end = text.indexOf(QLatin1String("-->"), pos + 3);
            if (end < 0)
                break;
            pos = end + 3;
            continue;
        }
        TTag tag = ReadTag(text, pos);
        if (tag.Name == QLatin1String("ul")) {
            ++listDepth;
            // A list nested in an entry holds that entry's children.
            std::vector<THelpContentsEntry>* current = lists.back();
            // The outermost list, and a nested one with no entry before it, push the current list
            // again. That keeps one pointer per open "ul", so each closing tag can pop exactly
            // one.
            lists.push_back(listDepth > 1 && !current->empty() ? &current->back().Children
                                                               : current);
        } else if (tag.Name == QLatin1String("/ul")) {
            // A surplus closing tag is ignored, which keeps `root` at the bottom and lists.back()
            // valid.
            if (listDepth > 0) {
                --listDepth;
                lists.pop_back();
            }
        } else if (tag.Name == QLatin1String("object")) {
            // An object of another type starts no entry, so params that come outside an entry are
            // passed over.
            if (tag.Attribute("type").compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) ==
                0)
                entry.emplace();
        } else if (tag.Name == QLatin1String("param") && entry) {
            QString name = tag.Attribute("name").toLower();
            // The first name and the first address count; later params of the same kind do not
            // replace them.
            if (name == QLatin1String("name") && entry->Name.isEmpty())
                entry->Name = tag.Attribute("value").trimmed();
            else if (name == QLatin1String("local") && entry->Local.isEmpty())
                entry->Local = tag.Attribute("value").trimmed();
        } else if (tag.Name == QLatin1String("/object") && entry) {
            // An entry with neither name nor address is dropped. One with only an address is shown
            // under that address, and one with only a name stays as a heading without a page.
            if (!entry->Name.isEmpty() || !entry->Local.isEmpty()) {
                if (entry->Name.isEmpty())
                    entry->Name = entry->Local;
                // Stored before the list that follows it is read, since that list looks for its
                // parent at the back of the current one.
                lists.back()->push_back(std::move(*entry));
            }
            entry.reset();
        }
    }
    return root;
}

// --- the page view -----------------------------------------------------------

THelpBrowser::THelpBrowser(std::function<void(const QUrl&)> openExternal, QWidget* parent)
    : QTextBrowser(parent), FOpenExternal(std::move(openExternal)) {
    // Every link comes through doSetSource, which decides where it goes.
    setOpenLinks(true);
    // With this on, QTextBrowser would open web links itself and bypass FOpenExternal.
    setOpenExternalLinks(false);
}

QUrl THelpBrowser::PageUrl(const QString& pathInFile) {
    QUrl root;
    root.setScheme(PageScheme);
    root.setPath(QStringLiteral("/"));
    // "settings.htm#misc" and "/settings.htm#misc" both become chm:/settings.htm#misc. Text that
    // brings its own scheme keeps it, so the result may lie outside the file; doSetSource sorts
    // that out.
    return root.resolved(QUrl(pathInFile));
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    QUrl url = name;
    // A relative name counts from the last page asked for: on chm:/images/a.htm, "b.png" means
    // chm:/images/b.png. Before the first page it counts from the root.
    if (url.isRelative())
        url = (FPageBase.isValid() ? FPageBase : PageUrl(QStringLiteral("/"))).resolved(url);
    // Pages never reach outside the file, not even for a picture.
    if (url.scheme() != PageScheme)
        return {};
    // path() decodes percent signs and leaves out the fragment, so "my%20page.htm#top" is looked
    // up as "my page.htm".
    QString path = url.path();
    std::optional<QByteArray> data = FFile ? FFile->Read(path) : std::nullopt;
    if (type == QTextDocument::HtmlResource) {
        // Kept for the relative names of the pictures and style sheets on this page.
        FPageBase = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
        // Set on each page load, so a page that is found clears the mark left by a missing one.
        FMissingPage = !data;
        if (!data)
            return MessagePage(
                tr("Page not found"),
                tr("<p>The page <b>%1</b> is not in the user manual.</p>"
                   "<p><a href=\"%2\">Go to the start page</a></p>")
                    .arg(path.toHtmlEscaped(),
                         PageUrl(QStringLiteral("/index.htm")).toString().toHtmlEscaped()));
        return *data; // decoded by QTextBrowser by the page's own charset
    }
    if (!data)
        return {};
    if (type == QTextDocument::ImageResource) {
        QImage image = QImage::fromData(*data);
        // Data that does not decode as a picture gives an empty result, the same as a picture that
        // is not there.
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(*data);
    return *data;
}

// Web and mail addresses go to FOpenExternal and the shown page stays; relative and chm addresses
// go on to QTextBrowser, which loads them through loadResource.
void THelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        if (FOpenExternal)
            FOpenExternal(name);
        return;
    }
    // Anything else from outside the file (file:, javascript:, another
    // help file) is not followed.
    if (!name.isRelative() && scheme != PageScheme)
        return;
    QTextBrowser::doSetSource(name, type);
}

// --- the window ----------------------------------------------------------------

THelpWindow::THelpWindow(std::function<void(const QUrl&)> openExternal, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(DefaultTitle());
    resize(860, 620);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setMovable(false);
    FBack = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    FBack->setShortcut(QKeySequence::Back);
    // There is no history yet; the browser's backwardAvailable and forwardAvailable signals switch
    // the two buttons from here on.
    FBack->setEnabled(false);
    FForward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    FForward->setShortcut(QKeySequence::Forward);
    FForward->setEnabled(false);
    QAction* home = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"));
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));

    FContents = new QTreeWidget(this);
    FContents->setHeaderHidden(true);
    FContents->setColumnCount(1);
    FContents->header()->setStretchLastSection(true);

    FBrowser = new THelpBrowser(std::move(openExternal), this);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->addWidget(FContents);
    FSplitter->addWidget(FBrowser);
    // When the window grows, the page gets the extra width. The starting sizes 230 and 630 add up
    // to the window's 860.
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({230, 630});
    FSplitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(FSplitter, 1);

    connect(FBack, &QAction::triggered, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QAction::triggered, FBrowser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, &THelpWindow::GoHome);
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QAction::setEnabled);
    // Keeps the tree in step with links, Back and Forward. Selecting an entry in code emits
    // neither itemClicked nor itemActivated, so this does not start another page change.
    connect(FBrowser, &QTextBrowser::sourceChanged, this, &THelpWindow::SelectContentsEntry);
    // Connected to clicks and to activation by the keyboard. A heading without an address does
    // nothing, and so does an entry when no file is open.
    auto open = [this](QTreeWidgetItem* item) {
        QString local = item->data(0, Qt::UserRole).toString();
        if (!local.isEmpty() && FFile)
            FBrowser->setSource(ContentsEntryUrl(local));
    };
    connect(FContents, &QTreeWidget::itemClicked, this, open);
    connect(FContents, &QTreeWidget::itemActivated, this, open);
}

// FFile goes with the members, before QWidget deletes the browser as its child, so the browser's
// pointer has to be cleared here.
THelpWindow::~THelpWindow() {
    // The browser may still ask for resources while it goes.
    FBrowser->SetFile(nullptr);
}

void THelpWindow::OpenFile(const QString& file) {
    QFileInfo info(file);
    FFilePath = file;
    // Time and size are noted before the file is opened, so that ShowRequest notices a later
    // change. The size -1 stands for a missing file and differs from an empty one's 0.
    FFileTime = info.lastModified();
    FFileSize = info.exists() ? info.size() : -1;
    // Must come before FFile is replaced below, as that closes the file the browser still points
    // to.
    FBrowser->SetFile(nullptr);
    FContents->clear();
    FFile = std::make_unique<TChmFile>(file);
    if (!FFile->IsOpen()) {
        // A null FFile tells ShowRequest that opening failed, and makes it try again on the next
        // request.
        FFile.reset();
        setWindowTitle(DefaultTitle());
        return;
    }
    FBrowser->SetFile(FFile.get());
    setWindowTitle(FFile->Title().isEmpty() ? DefaultTitle() : FFile->Title());
    // Read needs a path from the root of the file, so PageUrl turns "toc.hhc" into "/toc.hhc".
    // Without readable contents the tree stays empty and ShowRequest hides it.
    if (QString contents = FFile->ContentsFile(); !contents.isEmpty())
        if (std::optional<QByteArray> hhc = FFile->Read(THelpBrowser::PageUrl(contents).path()))
            FillContents(ParseHelpContents(*hhc), nullptr);
    FContents->expandToDepth(0);
}

void THelpWindow::FillContents(const std::vector<THelpContentsEntry>& entries,
                               QTreeWidgetItem* parent) {
    for (const THelpContentsEntry& entry : entries) {
        // The constructor appends the item to its parent or to the tree, which then owns it, so
        // the entries keep the order of the file.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FContents);
        item->setText(0, entry.Name);
        // The address as written in the contents; the click handler and SelectContentsEntry both
        // turn it into a page address with ContentsEntryUrl.
        item->setData(0, Qt::UserRole, entry.Local);
        FillContents(entry.Children, item);
    }
}

void THelpWindow::SelectContentsEntry(const QUrl& url) {
    // The entry of exactly this place, else the first entry of its page.
    QTreeWidgetItem* samePage = nullptr;
    for (QTreeWidgetItemIterator it(FContents); *it; ++it) {
        QString local = (*it)->data(0, Qt::UserRole).toString();
        if (local.isEmpty())
            continue;
        QUrl entryUrl = ContentsEntryUrl(local);
        // For settings.htm#misc, an earlier entry for settings.htm is only remembered as
        // `samePage`; the walk goes on and the entry with the fragment wins.
        if (entryUrl == url) {
            FContents->setCurrentItem(*it);
            return;
        }
        if (!samePage &&
            entryUrl.adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment))
            samePage = *it;
    }
    if (samePage)
        FContents->setCurrentItem(samePage);
    else
        FContents->clearSelection();
}

void THelpWindow::GoHome() {
    if (!FFile)
        return;
    // The fallback to index.htm is the same as in ShowRequest and in the link on the missing-page
    // message, so the three have to change together.
    QString start = FFile->DefaultTopic();
    FBrowser->setSource(
        THelpBrowser::PageUrl(start.isEmpty() ? QStringLiteral("/index.htm") : start));
}

void THelpWindow::ShowMessage(const QString& html) {
    // setHtml shows text without changing the browser's source, so the next ShowRequest needs this
    // mark to know that it must load the page again.
    FShowsFileMessage = true;
    FContents->hide();
    // Back must not lead to pages of a file that is no longer open.
    FBrowser->clearHistory();
    FBrowser->setHtml(html);
}

void THelpWindow::ShowRequest(const QString& file, const QString& topic) {
    QFileInfo info(file);
    // Compares with what OpenFile noted, so a manual replaced while its window is open is read
    // anew.
    bool changedOnDisk =
        info.lastModified() != FFileTime || (info.exists() ? info.size() : -1) != FFileSize;
    bool reopen = !FFile || file != FFilePath || changedOnDisk;
    if (reopen)
        OpenFile(file);
    // OpenFile leaves no file when it fails; the message then depends on whether something exists
    // at that path.
    if (!FFile) {
        if (!info.exists())
            ShowMessage(MissingManualPage(file));
        else
            ShowMessage(MessagePage(tr("The user manual cannot be read"),
                                    tr("<p>The file <b>%1</b> is damaged or is not a help "
                                       "file.</p><p>Installing Tickwell again replaces it.</p>")
                                        .arg(file.toHtmlEscaped())));
        return;
    }
    QString page = topic;
    if (page.isEmpty())
        page =
            FFile->DefaultTopic().isEmpty() ? QStringLiteral("/index.htm") : FFile->DefaultTopic();
    QUrl url = THelpBrowser::PageUrl(page);
    // Has to be worked out before the next line clears the mark.
    bool mustLoad = reopen || FShowsFileMessage;
    FShowsFileMessage = false;
    // Brings back the tree that ShowMessage hid, unless the file has no contents to show.
    FContents->setVisible(FContents->topLevelItemCount() > 0);
    if (mustLoad)
        FBrowser->clearHistory();
    // Compared before setSource, which would make both sides equal. If index.htm was showing when
    // the file was replaced, this is true and the page is loaded again below.
    bool samePage =
        FBrowser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
    FBrowser->setSource(url);
    // The browser does not load again a page it believes it is showing.
    if (mustLoad && samePage)
        FBrowser->reload();
}

QString THelpWindow::CurrentPage() const {
    // While a message is shown, the browser's source may still name a page that is not on view.
    if (ShowsMessage())
        return {};
    return FBrowser->source().path();
}

bool THelpWindow::ShowsMessage() const {
    // There are two kinds of message: one for the whole file, put in by ShowMessage, and one for a
    // single page, made by loadResource.
    return FShowsFileMessage || FBrowser->ShowsMissingPage();
}

// --- finding the manual -----------------------------------------------------------

std::vector<std::string> ManualPlaces(const std::string& programDir) {
    namespace fs = std::filesystem;
    // An empty folder means the current one.
    fs::path folder(programDir.empty() ? std::string("./") : programDir);
    // With the default setting, "/usr/bin/" gives "/usr/share/tickwell/manual.chm". The path is
    // shortened as text only, so it need not exist.
    fs::path installed = (folder / TICKWELL_MANUAL_FROM_BINDIR / "manual.chm").lexically_normal();
    // The order counts: FindManual takes the first that exists, and MissingManualPage relies on
    // the installed place being last.
    return {(folder / "manual.chm").lexically_normal().string(), installed.string()};
}

std::string FindManual(const std::string& programDir) {
    std::vector<std::string> places = ManualPlaces(programDir);
    for (const std::string& place : places) {
        struct stat st {};
        // Only a regular file will do, also through a symbolic link; a folder of that name is
        // passed over.
        if (::stat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return place;
    }
    // With no manual found, the place beside the program is returned, so that ShowRequest has a
    // path to name in its message.
    return places.front();
}

// --- the viewer ------------------------------------------------------------------

TQtHelpViewer::TQtHelpViewer(std::function<void(const QUrl&)> openExternal)
    : FOpenExternal(std::move(openExternal)) {
    // Without a function of the caller's, links open in the desktop's own browser or mail program.
    if (!FOpenExternal)
        FOpenExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

TQtHelpViewer::~TQtHelpViewer() {
    // The window may already be closed and deleted, and a widget must not be deleted once the
    // application object is gone.
    if (FWindow && QCoreApplication::instance())
        delete FWindow.data();
}

void TQtHelpViewer::ShowTopic(const std::string& request) {
    // Widgets need a QApplication; a plain QCoreApplication, or none at all, ends in the message
    // on stderr.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Tickwell: cannot show the user manual without a display\n");
        return;
    }
    THelpRequest parts = SplitHelpRequest(request);
    // An open window is used again. A closed one deletes itself, so the next request builds a new
    // one.
    if (!FWindow) {
        FWindow = new THelpWindow(FOpenExternal);
        FWindow->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the manual must not end a program whose note is in the tray.
        FWindow->setAttribute(Qt::WA_QuitOnClose, false);
        // The standard viewer is not destroyed at exit, so its window is deleted here while Qt
        // still runs. The window is also the connection's context: if it is closed first, the
        // connection goes with it and the captured pointer is not used.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, FWindow.data(),
                         [window = FWindow.data()] { delete window; });
    }
    // The file name is decoded as the system encodes file names, the topic as UTF-8.
    FWindow->ShowRequest(QFile::decodeName(parts.File.c_str()),
                         QString::fromUtf8(parts.Topic.c_str()));
    // showNormal() would also undo a maximised window, so it is kept for a minimised one.
    if (FWindow->isMinimized())
        FWindow->showNormal();
    else
        FWindow->show();
    // A window that was already open may lie behind others, and show() alone would leave it there.
    FWindow->raise();
    FWindow->activateWindow();
}
