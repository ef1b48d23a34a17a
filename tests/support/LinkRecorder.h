#pragma once

// Takes the web and mail links that the program asks the desktop to open, so
// that a test opens no browser or mail program.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class TLinkRecorder : public QObject {
    Q_OBJECT
public:
    TLinkRecorder() {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~TLinkRecorder() override {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList Opened;

public slots:
    void Open(const QUrl& url) { Opened << url.toString(); }
};
