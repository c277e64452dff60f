// Zimbrel Passwords command line: buffered output of the passwords, one per line.
// Streaming keeps memory flat whatever the count.
#pragma once

#include <QByteArray>
#include <QString>

class PasswordWriter final
{
    Q_DISABLE_COPY_MOVE(PasswordWriter)

public:
    explicit PasswordWriter(int fd);

    // False once a write has failed; error() then tells why.
    bool add(const QString &password);
    bool flush();

    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
    qsizetype m_used = 0;
    QByteArray m_buffer;
};
