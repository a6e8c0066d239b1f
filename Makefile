# The two commands of the README. Each sets up whatever a fresh machine lacks.
.PHONY: run test

run:
	scripts/run.sh

test:
	scripts/test.sh
