// The stored start of the consecutive-day streak and the --date text, read back as calendar
// dates. Whatever the text holds, the parse ends; what it accepts is a real day, and writing it
// again reads back as the same date and time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CalendarDateTime t;
    if (Calendar::ParseDateTime(text, t)) {
        CalendarDateTime back;
        if (!Calendar::IsValid(t.date) || !Calendar::ParseDateTime(Calendar::FormatDateTime(t), back)) std::abort();
        if (back.date != t.date || back.hour != t.hour || back.minute != t.minute || back.second != t.second)
            std::abort();
        if (Calendar::FromDayNumber(Calendar::DayNumber(t.date)) != t.date) std::abort();
    }
    CalendarDate d;
    if (Calendar::ParseDate(text, d) && Calendar::FormatDate(d) != text) std::abort();
    return 0;
}
