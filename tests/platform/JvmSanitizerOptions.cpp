// The embedded JVM is not instrumented and keeps its own allocations to the
// end of the process, and its threads (its attach listener) race on file
// descriptors inside libjvm. Sanitizer builds ignore leaks and races that lie
// wholly inside the JVM's libraries, named here.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libjvm.so\n";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}
