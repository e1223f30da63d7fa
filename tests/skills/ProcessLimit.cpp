/*
 * Lowers one soft limit, keeping the hard limit, and ignores SIGXFSZ; the constructor saves the
 * old limit and handler, and the destructor restores both.
 */
#include "ProcessLimit.h"

#include <gtest/gtest.h>

ScopedProcessLimit::ScopedProcessLimit(const ProcessLimit &limit)
    : m_resource(limit.resource)
{
    struct sigaction ignore
    {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_sizeSignal);
    ::getrlimit(m_resource, &m_before);
    const struct rlimit lowered = {limit.soft, m_before.rlim_max};
    EXPECT_EQ(::setrlimit(m_resource, &lowered), 0);
}

ScopedProcessLimit::~ScopedProcessLimit()
{
    ::setrlimit(m_resource, &m_before);
    ::sigaction(SIGXFSZ, &m_sizeSignal, nullptr);
}
