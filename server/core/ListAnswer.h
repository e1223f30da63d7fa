#pragma once

#include "server/core/HttpMessage.h"

#include <QJsonObject>
#include <QLatin1StringView>

// An answer of one list, {"<key>":[...]}, written as its elements come: the answer claims
// its room as it grows, and a refusal fails the request as busy (503) before the rest of the
// list is written.
class ListAnswer
{
public:
    ListAnswer(const HttpRequest &request, QLatin1StringView key);

    // Throws HttpReply::Failure when the answer budget has no room for the element.
    void append(const QJsonObject &element);
    HttpAnswer finish() &&;

private:
    const HttpRequest &m_request;
    QByteArray m_body;
    bool m_empty = true;
};
