#pragma once
// A local calendar date and time. Day numbers and seconds-of-day are derived
// from it by uiTools::GetAbsDays and uiTools::GetAbsSecs.
struct MyDate {
    int year = 1;  // four digits
    int month = 1; // 1 … 12
    int day = 1;   // day of month, 1 … 31
    int hour = 0;  // 0 … 23
    int minute = 0;
    int second = 0;
    int yearDay = 0; // day of the year, 0 = 1 January
};
