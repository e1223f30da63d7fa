#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <chrono>
#include <optional>

// One built request: address, headers and attributes, method, the body when it has one,
// and how long the whole call may take and how large its answer may be.
struct OutgoingRequest
{
    QNetworkRequest request;
    QByteArray method;
    std::optional<QByteArray> body;
    std::chrono::milliseconds deadline{0};
    qsizetype answerCap = 0;
};
