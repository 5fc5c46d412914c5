#pragma once

#include <QDate>

namespace velmora {

// Where "today" comes from. Commands take it from here so tests can fix the date.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

// The local system date.
class SystemClock final : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};

// A clock that always answers the same date.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDate date) : m_date(date) {}
    QDate today() const override { return m_date; }
    void setToday(QDate date) { m_date = date; }

private:
    QDate m_date;
};

} // namespace velmora
