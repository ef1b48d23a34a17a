#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <string>

// The program's own settings, kept apart from settings.cfg (which holds exactly
// the original properties) in options.ini in the data folder. Keys are
// "Group/name". Written atomically like the data files, and only when a value
// changed, so a start and an end with no change leave the file untouched.
class TOptions {
public:
    // Reads `path` when it exists; an unreadable file leaves the defaults and
    // is never overwritten.
    explicit TOptions(std::string path);

    QVariant Value(const QString& key, const QVariant& fallback = {}) const;
    bool Contains(const QString& key) const { return FValues.contains(key); }
    void SetValue(const QString& key, const QVariant& value);
    void Remove(const QString& key);

    bool Changed() const { return FChanged; }
    // Writes the file when a value changed since it was read or written.
    bool Save(std::string* error = nullptr);
    const std::string& FileName() const { return FPath; }

private:
    std::string FPath;
    QVariantMap FValues;
    bool FChanged = false;
    bool FProtected = false;
};

// The program's options, alive from start-up to shutdown (null in tests that
// do not make them).
extern TOptions* Options;
