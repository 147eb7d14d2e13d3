#pragma once
// ShownValues: the numbers a label was last made from. A refresh that runs
// every frame asks changed() first and formats text only when a number
// moved, so a quiet frame formats nothing.
class ShownValues {
  public:
    // True (and remembers them) when a or b differ from the last call, or on
    // the first call; false when nothing changed.
    bool changed(int a, int b = 0)
    {
        if (known_ && a == a_ && b == b_) return false;
        known_ = true;
        a_ = a;
        b_ = b;
        return true;
    }
    // The next changed() reports a change whatever the numbers.
    void forget() { known_ = false; }

  private:
    int a_ = 0, b_ = 0;
    bool known_ = false;
};
