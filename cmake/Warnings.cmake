# Warnings are errors for the project's own code; third-party headers come in as system headers.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
