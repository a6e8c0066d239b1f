# The two commands of the README, and the fast tier to run between edits.
# Each sets up whatever a fresh machine lacks.
.PHONY: run test check

run:
	scripts/run.sh

test:
	scripts/test.sh

check:
	scripts/test.sh check
