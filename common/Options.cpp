/*
 * Keeps the options in a map filled once from an INI file; lookups and changes touch only that
 * map. SetValue and Remove raise FChanged, and Save writes nothing while it is clear. Save has
 * QSettings write a staging file beside the target, reads that text back and puts it in place
 * atomically.
 */
#include "common/Options.h"
#include "data/FileIO.h"

#include <QFile>
#include <QSettings>

#include <cstdio>
#include <unistd.h>

TOptions* Options = nullptr;

TOptions::TOptions(std::string path) : FPath(std::move(path)) {
    const QString file = QString::fromStdString(FPath);
    if (!QFile::exists(file))
        return;
    if (::access(FPath.c_str(), R_OK) != 0) {
        // Without this flag the empty map would look like a missing file, and the next save would
        // replace what could not be read.
        FProtected = true;
        std::fprintf(stderr, "Tickwell: cannot read %s; the file is kept as it is\n",
                     FPath.c_str());
        return;
    }
    QSettings ini(file, QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        FValues.insert(key, ini.value(key));
}

QVariant TOptions::Value(const QString& key, const QVariant& fallback) const {
    auto it = FValues.constFind(key);
    return it == FValues.constEnd() ? fallback : it.value();
}

void TOptions::SetValue(const QString& key, const QVariant& value) {
    auto it = FValues.find(key);
    // INI files hold text: compare as the file would read back. A value read
    // from the file is text, and a number or a switch that writes the same
    // text is no change.
    if (it != FValues.end() && it.value().toString() == value.toString()) {
        const int typeId = value.typeId();
        const bool scalar =
            typeId == QMetaType::Bool || typeId == QMetaType::Int || typeId == QMetaType::Double;
        // The file's text "5" set to the number 5 returns here; a stored number 5 set to the text
        // "5" counts as a change.
        if (it.value().typeId() == typeId || (scalar && it.value().typeId() == QMetaType::QString))
            return;
    }
    FValues.insert(key, value);
    FChanged = true;
}

void TOptions::Remove(const QString& key) {
    if (FValues.remove(key) > 0)
        FChanged = true;
}

bool TOptions::Save(std::string* error) {
    if (!FChanged || FProtected)
        return true;
    // QSettings writes the INI text; the atomic writer puts it in place.
    const std::string staging = FPath + ".ini-staging";
    {
        QSettings ini(QString::fromStdString(staging), QSettings::IniFormat);
        // A staging file left by a save cut short would otherwise add its old keys.
        ini.clear();
        for (auto it = FValues.constBegin(); it != FValues.constEnd(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            ::unlink(staging.c_str());
            if (error)
                *error = "cannot write the options";
            return false;
        }
    }
    TReadResult text = ReadTextFile(staging);
    ::unlink(staging.c_str());
    if (text.Status != TReadStatus::Read) {
        if (error)
            *error = text.Error;
        return false;
    }
    if (!WriteFileAtomic(FPath, text.Text, error))
        return false;
    // Cleared only once the file is in place, so a failed save is tried again at the next call.
    FChanged = false;
    return true;
}
