#pragma once

#include <QString>

// A private home and temporary folder for one test process: HOME and TMPDIR point into a
// fresh folder and XDG_DATA_HOME is unset (so the trash lies under that home), until the
// folder is removed again with everything in it.
class TestHome
{
public:
    TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;
    ~TestHome();

    QString home() const;
    QString temp() const;

private:
    QString m_root;
};
