# bash completion for tickwell

_tickwell() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    --data-dir)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --due)
        COMPREPLY=($(compgen -W "today tomorrow monday tuesday wednesday thursday friday
            saturday sunday +1d +2d +7d +1h +2h" -- "$cur"))
        return
        ;;
    --filter)
        COMPREPLY=($(compgen -W "overdue today tomorrow week next-week no-deadline
            highlighted due-by=" -- "$cur"))
        [[ ${COMPREPLY[0]} == due-by= ]] && compopt -o nospace 2>/dev/null
        return
        ;;
    --format)
        COMPREPLY=($(compgen -W "text markdown json" -- "$cur"))
        return
        ;;
    --priority)
        COMPREPLY=($(compgen -W "0 25 50 75 100" -- "$cur"))
        return
        ;;
    --export | --import)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --add | --category)
        # A title or a category path is the user's own text.
        return
        ;;
    esac
    local words=" ${COMP_WORDS[*]} " options="--data-dir"
    if [[ $words == *" --add "* ]]; then
        options+=" --due --category --priority --highlight"
    elif [[ $words == *" --count "* ]]; then
        options+=" --all --filter --list"
    elif [[ $words == *" --list "* ]]; then
        options+=" --all --filter --format --count"
    elif [[ $words == *" --export "* ]]; then
        options+=" --all"
    else
        options+=" --add --new --show --toggle --quit --import --list --count --export --help
            --version"
    fi
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
}
complete -F _tickwell tickwell
