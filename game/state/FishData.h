#pragma once
// One object hooked in the current round.
struct FishData {
    int fishID = 0; // kind id; 91 is the treasure box
    int grade = 0;  // variant; the gold hook records 1 for every catch
};
