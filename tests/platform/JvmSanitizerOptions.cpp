// The embedded JVM's own threads (its attach listener) race on file
// descriptors inside libjvm, which is not instrumented; ThreadSanitizer
// builds ignore races that lie wholly inside it.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libjvm.so\n";
}
