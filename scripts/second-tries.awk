# Reads CTest's output of a run with --repeat until-pass and prints every test that passed only at a later try,
# with CTest's verdict on its first try and the first line of that try's output that tells why (a Qt Test failure, a
# signal, a sanitizer's report).
/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: / {
    current = ""
    line = $0
    sub(/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: /, "", line)
    name = line
    sub(/ .*/, "", name)
    status = line
    sub(/^[^ ]+ \.* */, "", status)
    if (status ~ /^Passed/) {
        if (name in failed && !(name in reported)) {
            reported[name] = 1
            order[++count] = name
        }
    } else if (!(name in failed)) {
        failed[name] = status
        current = name
    }
    next
}
/^ +Start +[0-9]+: / { current = ""; next }
current != "" && (/FAIL!|Received signal|ERROR: AddressSanitizer|runtime error:|QFATAL|terminate called/) {
    why[current] = $0
    current = ""
}
END {
    if (count == 0)
        exit
    print ""
    print "Passed only at the second try:"
    for (i = 1; i <= count; ++i)
        printf "  %s (%s)%s\n", order[i], failed[order[i]], order[i] in why ? ": " why[order[i]] : ""
}
