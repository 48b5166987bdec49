# Libraries the benchmark program measures; one line per layer.
target_link_libraries(dyno_benchmarks PRIVATE dyno_runtime)
target_link_libraries(dyno_benchmarks PRIVATE dyno_graphics)
target_link_libraries(dyno_benchmarks PRIVATE dyno_zip)
target_link_libraries(dyno_benchmarks PRIVATE dyno_framework)
target_link_libraries(dyno_benchmarks PRIVATE dyno_sim dyno_bench_program)
target_link_libraries(dyno_benchmarks PRIVATE dyno_gv)
