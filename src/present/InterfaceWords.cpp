/*
 * Loads the built-in word catalog from resources and installs it; on failure it logs, deletes the
 * translator and returns null.
 */
#include "present/InterfaceWords.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QTranslator>

QTranslator *installInterfaceWords(QCoreApplication &application)
{
    auto *catalog = new QTranslator(&application);
    if (!catalog->load(QStringLiteral(":/translations/quillmoor_en.qm")) ||
        !QCoreApplication::installTranslator(catalog)) {
        qCWarning(Log::ui, "the interface words catalog could not be loaded");
        delete catalog;
        return nullptr;
    }
    return catalog;
}
