#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <optional>

// One built request: address, headers and attributes, method, and the body when it has one.
struct OutgoingRequest
{
    QNetworkRequest request;
    QByteArray method;
    std::optional<QByteArray> body;
};
