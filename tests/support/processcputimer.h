#pragma once

#include <ctime>

#include <QtGlobal>

// The processor time the whole process (all its threads) has used since start(), in milliseconds: a bound
// on the work done that holds however busy the machine is, as wall-clock time does not.
class ProcessCpuTimer
{
public:
    void start() { m_started = now(); }
    qint64 elapsed() const { return now() - m_started; }

private:
    static qint64 now()
    {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    }

    qint64 m_started = 0;
};
